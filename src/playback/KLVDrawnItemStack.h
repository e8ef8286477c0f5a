#pragma once
// The window's list of drawn items as the viewers see it: new shapes take a
// name from it, removed shapes give theirs back. The main window controller
// implements it; a viewer without one simply names nothing.

#include <QString>

namespace movara {

class KLVDrawnItemStack
{
public:
    virtual ~KLVDrawnItemStack() = default;
    virtual QString getLayerNameAndAddLayerToStack() = 0;
    virtual void removeStackItemNamed(const QString &name) = 0;
};

} // namespace movara
