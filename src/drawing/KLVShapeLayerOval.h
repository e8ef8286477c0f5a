#pragma once
// An ellipse inscribed in the rectangle with the start and end points as
// opposite corners.

#include "KLVShapeLayer.h"

namespace movara {

class KLVShapeLayerOval : public KLVShapeLayer
{
protected:
    void drawInContext() override;
    std::unique_ptr<KLVShapeLayer> makeEmpty() const override;
};

} // namespace movara
