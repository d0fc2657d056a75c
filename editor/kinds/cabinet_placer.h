#pragma once
// Loose cabinets placed by mouse: the model chosen in the model menu follows the mouse as a preview in
// the active layer's colour and every left click adds one cabinet of it where the preview stands. With
// magnetic snapping a click on a loose cabinet stacks the new one against the face clicked, turned as
// that cabinet; elsewhere the new one stands on the point clicked by its model's origin point, turned
// by the insert offsets. The status line tells what a click does while the model is armed.

#include "editor/objects/kind_services.h"
#include "editor/objects/placer.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vendrel {

class TCabinetKind;
class TCabModel;

class TCabinetPlacer : public TPlacer {
public:
    TCabinetPlacer(const TKindServices& Services, TCabinetKind& Kind) : svc_(Services), kind_(Kind) {}

    // Arms the model of the project's detected models at ModelTag.
    void Start(int32_t ModelTag);

    // Pixels below which a previewed model is marked, and the width of the mark in pixels.
    static constexpr double kSmallPreviewPixels = 6;
    static constexpr double kPreviewMarkPixels = 8;

    // TPlacer
    void Armed() override;
    void Preview(const TPlacingRay& Ray) override;
    void Place(const TPlacingRay& Ray) override;
    void Ended() override;

private:
    // Where a cabinet clicked or previewed at goes (position and rotation), or nothing when the ray
    // meets no surface.
    struct TPlacement {
        TPoint3D Position;
        TPoint3D Rotation;
    };
    std::optional<TPlacement> placement(const TPlacingRay& Ray) const;
    TCabModel* pendingModel() const;
    // The status line while the model is armed; Placed names the cabinet a click just added.
    void showHint(const std::string& Placed);
    // Marks the preview's place with a cube a few pixels wide when the model itself would be drawn
    // smaller than that at the present zoom; hides the mark otherwise.
    void markSmallPreview(const TPoint3D& Centre, double ModelSize);

    TKindServices svc_;
    TCabinetKind& kind_;
    // The armed model: its index in the project's detected models and its names for the library.
    int32_t modelTag_ = 0;
    std::string modelName_;
    std::string variantName_;
    std::string brandName_;
};

} // namespace vendrel
