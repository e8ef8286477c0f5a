#pragma once
// An axis-parallel rectangle with the start and end points as opposite corners.

#include "KLVShapeLayer.h"

namespace movara {

class KLVShapeLayerRectangle : public KLVShapeLayer
{
protected:
    void drawInContext() override;
    std::unique_ptr<KLVShapeLayer> makeEmpty() const override;
};

} // namespace movara
