/*
 * Builds axis-aligned boxes by carrying the eight corners of a centred box through a matrix and
 * enclosing the results. The caller chooses the target frame by passing a function from node to
 * matrix. The scene variant passes the node's absolute matrix.
 */
#include "acoustics/element_bounds.h"

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/rigging_frame.h"
#include "platform/core/node3d.h"

namespace vendrel {

const TControl3D& CabinetBodyFrame(const TCabinet& Cabinet) {
    if (Cabinet.DummySource() != nullptr) {
        return *Cabinet.DummySource();
    }
    return Cabinet;
}

namespace {

TBoundingBox boxThrough(const TMatrix3D& ToFrame, double Width, double Height, double Depth) {
    const float w = static_cast<float>(Width / 2);
    const float h = static_cast<float>(Height / 2);
    const float d = static_cast<float>(Depth / 2);
    const TPoint3D first = TPoint3D(-w, -h, -d) * ToFrame;
    // Seeding with a transformed corner keeps the box to real corners, wherever the frame lies.
    TBoundingBox box{first, first};
    for (int i = 1; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the signs of X, Y and Z: i = 5 gives (w, -h, d).
        box = box.Include(TPoint3D((i & 1) ? w : -w, (i & 2) ? h : -h, (i & 4) ? d : -d) * ToFrame);
    }
    return box;
}

} // namespace

TBoundingBox BoxInScene(const TControl3D& Frame, double Width, double Height, double Depth) {
    return boxThrough(Frame.AbsoluteMatrix(), Width, Height, Depth);
}

TBoundingBox ElementBounds(const TControl3D& Element,
                           const std::function<TMatrix3D(const TControl3D&)>& ToFrame) {
    if (const auto* cab = dynamic_cast<const TCabinet*>(&Element)) {
        // Without a model, control falls to the last return, which uses the cabinet's own frame,
        // not its body frame.
        if (const TCabModel* m = cab->Model()) {
            return boxThrough(ToFrame(CabinetBodyFrame(*cab)), m->Width(), m->Height(), m->Depth());
        }
    } else if (const auto* frame = dynamic_cast<const TRiggingFrame*>(&Element)) {
        if (const TRigFrameModel* m = frame->Model()) {
            return boxThrough(ToFrame(*frame), m->Width(), m->Height(), m->Depth());
        }
    }
    return boxThrough(ToFrame(Element), Element.Width(), Element.Height(), Element.Depth());
}

TBoundingBox ElementGlobalBounds(const TControl3D& Element) {
    return ElementBounds(Element, [](const TControl3D& Node) { return Node.AbsoluteMatrix(); });
}

TBoundingBox CentredBounds(const TBoundingBox& Bounds) {
    // An X range of 2 to 6 becomes -2 to 2.
    const TPoint3D half(Bounds.Width() / 2, Bounds.Height() / 2, Bounds.Depth() / 2);
    return {-half, half};
}

} // namespace vendrel
