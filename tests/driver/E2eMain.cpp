// The program as end-to-end tests run it: the real application, plus the
// script runner (MOVARA_TEST_SCRIPT) and the features' script commands.
// Only tests build and start it; the installed program has none of this.
#include "DrawingTestCommands.h"
#include "ExportTestCommands.h"
#include "MarkerTestCommands.h"
#include "ViewerTestScript.h"
#include "shell/AppDelegate.h"
#include "shell/MainWindowController.h"
#include "shell/MovaraApplication.h"

#include <QTimer>

using namespace movara;

namespace {

// Runs one feature's script commands and answers in the script's terms.
template <class Commands>
ViewerTestScript::Outcome scriptOutcome(MovieAreaViewController *area, QWidget *window,
                                        const QStringList &words, QString *error)
{
    switch (Commands::run(area, window, words, error)) {
    case Commands::Outcome::Done:
        return ViewerTestScript::Outcome::Done;
    case Commands::Outcome::Failed:
        return ViewerTestScript::Outcome::Failed;
    case Commands::Outcome::NotMine:
        break;
    }
    return ViewerTestScript::Outcome::NotMine;
}

} // namespace

int main(int argc, char **argv)
{
    MovaraApplication app(argc, argv);
    if (const auto status = app.launch())
        return *status;
    MainWindowController *controller = app.delegate().mainWindowController();
    if (controller) {
        MovieAreaViewController *area = controller->movieAreaViewController();
        QWidget *window = controller->window();
        ViewerTestScript::setExtension([area, window](const QStringList &words, QString *error) {
            for (const auto &commands :
                 {&scriptOutcome<MarkerTestCommands>, &scriptOutcome<DrawingTestCommands>,
                  &scriptOutcome<ExportTestCommands>}) {
                const ViewerTestScript::Outcome outcome = commands(area, window, words, error);
                if (outcome != ViewerTestScript::Outcome::NotMine)
                    return outcome;
            }
            return ViewerTestScript::Outcome::NotMine;
        });
        QTimer::singleShot(0, controller, [=] {
            ViewerTestScript::startFromEnvironment(area, window, controller);
        });
    }
    return app.exec();
}
