#pragma once
// Told when the user clicks a marker in a marker strip.

namespace movara {

class KLVCDVideoMarker;
class VQVideoMarkerView;

class VQVideoMarkerViewDelegate
{
public:
    virtual ~VQVideoMarkerViewDelegate() = default;
    virtual void videoMarkerView(VQVideoMarkerView *strip, KLVCDVideoMarker *marker) = 0;
};

} // namespace movara
