// Builds the application object and runs it; everything else lives in shell/.
#include "shell/MovaraApplication.h"

int main(int argc, char **argv)
{
    return movara::runMovara(argc, argv);
}
