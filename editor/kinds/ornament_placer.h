#pragma once
// Ornaments placed by mouse: the model chosen in the library picker follows the mouse as a preview
// and every left click adds one ornament of it, its model's origin centre on the point clicked, turned
// by the insert offsets; the picker comes to the front again after every click.

#include "editor/objects/kind_services.h"
#include "editor/objects/placer.h"

#include <string>

namespace vendrel {

class TOrnamentKind;
class TOrnaModel;

class TOrnamentPlacer : public TPlacer {
public:
    TOrnamentPlacer(const TKindServices& Services, TOrnamentKind& Kind) : svc_(Services), kind_(Kind) {}

    // Arms the ornament model of that name.
    void Start(const std::string& ModelName);

    // TPlacer
    void Armed() override;
    void Preview(const TPlacingRay& Ray) override;
    void Place(const TPlacingRay& Ray) override;
    void Ended() override;

private:
    // The armed model among the project's detected ornaments, or null; looked up without recording a
    // missing name (the click that follows a move reports it).
    TOrnaModel* findModel() const;

    TKindServices svc_;
    TOrnamentKind& kind_;
    std::string modelName_;
};

} // namespace vendrel
