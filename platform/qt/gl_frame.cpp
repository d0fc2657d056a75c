#include "platform/qt/gl_frame.h"

#include "platform/core/camera.h"
#include "platform/core/context3d.h"
#include "platform/core/viewport3d.h"

#include <QFont>
#include <QFontMetricsF>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace vendrel::gl {

namespace {

std::array<float, 4> rgba(TAlphaColor c) {
    return {RedOf(c) / 255.0f, GreenOf(c) / 255.0f, BlueOf(c) / 255.0f, AlphaOf(c) / 255.0f};
}

// Our matrices are row-major for row vectors (p x M); GLSL reads a column-major array for column
// vectors (M v). The same 16 floats therefore serve both without transposing.
const float* glMatrix(const TMatrix3D& m) {
    return &m.m[0][0];
}

// The matrix that turns normals: the transposed inverse of the linear part, in row-vector form.
std::array<float, 9> normalMatrix(const TMatrix3D& m) {
    TMatrix3D linear = m;
    linear.m[3][0] = linear.m[3][1] = linear.m[3][2] = 0;
    const TMatrix3D n = linear.Inverse().Transpose();
    return {n.m[0][0], n.m[0][1], n.m[0][2], n.m[1][0], n.m[1][1],
            n.m[1][2], n.m[2][0], n.m[2][1], n.m[2][2]};
}

const TMaterial& textMaterial() {
    static const TMaterial material = [] {
        TMaterial m;
        m.Kind = TMaterialKind::mkTexture;
        return m;
    }();
    return material;
}

// A box's edges and faces by their corners (see cubeCorner).
constexpr int kCubeEdges = 12;
constexpr int kCubeEdgeCorners[kCubeEdges][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                                 {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
constexpr int kCubeFaces = 6;
constexpr int kCubeFaceCorners[kCubeFaces][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};

// A corner of the box of a cube request: bit 0, 1, 2 of i pick the high side along X, Y, Z.
TPoint3D cubeCorner(const TDrawCommand& c, int i) {
    return {c.P1.X + ((i & 1) ? 0.5f : -0.5f) * c.P2.X, c.P1.Y + ((i & 2) ? 0.5f : -0.5f) * c.P2.Y,
            c.P1.Z + ((i & 4) ? 0.5f : -0.5f) * c.P2.Z};
}

// Meshes of at most this many vertices without a texture are drawn from the frame's batch, many in one
// call, rather than each from a copy on the card.
constexpr size_t kBatchedVertices = 256;

// The camera's side of the frame.
struct FrameView {
    TMatrix3D ViewProjection;
    TPoint3D Eye;
    TPoint3D EyeDirection;
};

FrameView viewOf(const TCamera& camera, QSize pixels) {
    return {
        camera.ViewProjectionMatrix(static_cast<float>(pixels.width()), static_cast<float>(pixels.height())),
        camera.AbsolutePosition(), camera.LocalToAbsoluteDirection({0, 0, 1}).Normalize()};
}

// A scene point on the picture: pixels from the top-left corner, and the depth; false behind the eye.
bool toPixels(const TPoint3D& p, const TMatrix3D& viewProjection, QSize pixels, double& x, double& y,
              double& depth) {
    const TVector3D clip = TVector3D(p) * viewProjection;
    if (!(clip.W > 0)) {
        return false;
    }
    x = (clip.X / clip.W + 1) / 2 * pixels.width();
    y = (1 - clip.Y / clip.W) / 2 * pixels.height();
    depth = clip.Z / clip.W;
    return true;
}

class FrameDrawer {
public:
    FrameDrawer(QOpenGLFunctions_3_3_Core& gl, GpuState& state) : FGl(gl), FState(state) {}

    void Draw(TViewport3D& viewport, QSize pixels) {
        // The lists keep their room for the next frame, not what they point to.
        const struct Emptied {
            FrameDrawer& d;
            ~Emptied() {
                d.FItems.clear();
                d.FTranslucent.clear();
                d.FFrame.Clear();
            }
        } emptied{*this};
        FItems.clear();
        FTranslucent.clear();
        FPixels = pixels;
        ClearFrame(pixels, viewport.Color);
        viewport.BuildFrame(FFrame);
        FView = viewOf(*viewport.Camera(), pixels);
        collectItems();
        orderItems();
        writeVertices();
        FState.Stream.Write(FGl, FStream);
        FState.Batch.Write(FGl, FBatch);
        beginDrawing();
        setLights(FState.Shaders.Mesh, viewport.Lights());
        setLights(FState.Shaders.Batched, viewport.Lights());
        for (size_t i = 0; i < FItems.size();) {
            const Item& item = FItems[i];
            if (item.Mesh != nullptr) {
                drawMesh(item);
                ++i;
                continue;
            }
            if (item.Batched) {
                // Small meshes one after another, of whatever material, in one call (their triangles
                // drawn in their order): a stadium's cabinets draw at once rather than one by one.
                size_t next = i + 1;
                GLsizei count = item.Count;
                while (next < FItems.size() && FItems[next].Batched &&
                       writesDepth(FItems[next]) == writesDepth(item)) {
                    count += FItems[next].Count;
                    ++next;
                }
                drawBatch(item, count);
                i = next;
                continue;
            }
            // Lines and boxes drawn alike one after another, of whatever colour, go to the card in one
            // call: a stadium's hundreds of cabinets draw their outlines and coverage lines at once rather
            // than one by one.
            size_t next = i + 1;
            GLsizei count = item.Count;
            while (next < FItems.size() && drawnAlike(item, FItems[next])) {
                count += FItems[next].Count;
                ++next;
            }
            drawStream(item, count);
            i = next;
        }
        endDrawing();
    }

private:
    // --- Requests to items (writing new and changed meshes and images to the card) ---
    void collectItems() {
        for (const TDrawCommand& c : FFrame.Commands()) {
            switch (c.Kind) {
            case TDrawKind::dkTriangles:
                addTriangles(c);
                break;
            case TDrawKind::dkText:
                addText(c);
                break;
            case TDrawKind::dkLine:
                addStream(c, GL_LINES, 2, (c.P1 + c.P2) * 0.5f);
                break;
            case TDrawKind::dkWireCube:
                addStream(c, GL_LINES, 2 * kCubeEdges, c.P1);
                break;
            case TDrawKind::dkSolidCube:
                addStream(c, GL_TRIANGLES, 6 * kCubeFaces, c.P1);
                break;
            }
        }
    }

    void addTriangles(const TDrawCommand& c) {
        Item item;
        item.Command = &c;
        item.Material = &c.Material;
        item.Matrix = c.Matrix;
        const TMaterial& material = c.Material;
        if (c.Mesh->VertexBuffer.size() <= kBatchedVertices &&
            (material.Kind == TMaterialKind::mkColor || !material.Texture || material.Texture->IsEmpty())) {
            addBatched(item);
            return;
        }
        item.Mesh = &FState.Meshes.Get(FGl, *c.Mesh);
        if (item.Mesh->IndexCount == 0) {
            return;
        }
        const TMaterial& m = c.Material;
        if (m.Kind != TMaterialKind::mkColor) {
            item.Texture = FState.Textures.Get(FGl, m.Texture);
        }
        // A texture takes the place of a light material's colour; a texture material has none.
        const TAlphaColor own = m.Kind == TMaterialKind::mkColor ? m.Color : m.Diffuse;
        const bool ownColorShows =
            m.Kind == TMaterialKind::mkColor || (m.Kind == TMaterialKind::mkLight && item.Texture == nullptr);
        item.Translucent = c.Opacity < 0.999f || (ownColorShows && AlphaOf(own) < 255) ||
                           (item.Texture != nullptr && item.Texture->Translucent);
        item.Distance = (item.Mesh->Centre * c.Matrix).Distance(FView.Eye);
        keep(item);
    }

    // A small untextured mesh, drawn from the frame's batch (its vertices written once the order is
    // known).
    void addBatched(Item& item) {
        const TDrawCommand& c = *item.Command;
        const TMeshData& mesh = *c.Mesh;
        const TMaterial& m = c.Material;
        int valid = 0;
        for (int k = 0; k < mesh.TriangleCount(); ++k) {
            valid += mesh.IsValidTriangle(k) ? 1 : 0;
        }
        if (valid == 0) {
            return;
        }
        item.Batched = true;
        item.Count = 3 * valid;
        const TAlphaColor own = m.Kind == TMaterialKind::mkColor ? m.Color : m.Diffuse;
        item.Translucent = c.Opacity < 0.999f || (m.Kind != TMaterialKind::mkTexture && AlphaOf(own) < 255);
        item.Distance = (mesh.BoundingBox().Center() * c.Matrix).Distance(FView.Eye);
        keep(item);
    }

    // Its valid triangles' vertices in scene coordinates, each with the mesh's material.
    void writeBatched(Item& item) {
        const TDrawCommand& c = *item.Command;
        const TMeshData& mesh = *c.Mesh;
        const TMaterial& m = c.Material;
        const auto normals = normalMatrix(c.Matrix);
        BatchVertex v{};
        bytes(m.Color, v.Color);
        bytes(m.Diffuse, v.Diffuse);
        bytes(m.Ambient, v.Ambient);
        bytes(m.Emissive, v.Emissive);
        bytes(m.Specular, v.Specular);
        v.Shininess = static_cast<float>(m.Shininess);
        v.Opacity = std::clamp(c.Opacity, 0.0f, 1.0f);
        v.Kind = static_cast<int32_t>(m.Kind);
        item.First = static_cast<GLint>(FBatch.size());
        for (int k = 0; k < mesh.TriangleCount(); ++k) {
            if (!mesh.IsValidTriangle(k)) {
                continue;
            }
            for (int j = 0; j < 3; ++j) {
                const auto index = static_cast<size_t>(mesh.IndexBuffer[static_cast<size_t>(3 * k + j)]);
                const TMeshVertex& from = mesh.VertexBuffer[index];
                const TPoint3D p = from.Position * c.Matrix;
                const TPoint3D& n = from.Normal;
                v.Position[0] = p.X;
                v.Position[1] = p.Y;
                v.Position[2] = p.Z;
                // The row vector times the normal matrix, as the mesh program turns it.
                for (size_t col = 0; col < 3; ++col) {
                    v.Normal[col] = n.X * normals[col] + n.Y * normals[3 + col] + n.Z * normals[6 + col];
                }
                FBatch.push_back(v);
            }
        }
    }

    static void bytes(TAlphaColor c, uint8_t (&out)[4]) {
        out[0] = static_cast<uint8_t>(RedOf(c));
        out[1] = static_cast<uint8_t>(GreenOf(c));
        out[2] = static_cast<uint8_t>(BlueOf(c));
        out[3] = static_cast<uint8_t>(AlphaOf(c));
    }

    void addText(const TDrawCommand& c) {
        const TScreenText place = PlaceScreenText(c, FView.ViewProjection, FPixels);
        if (place.Facing) {
            addScreenText(c, place);
            return;
        }
        // On its plane in the scene: drawn from a picture about as large as the plane shows, so that
        // the view neither shrinks nor blows up its strokes much.
        const int size = std::clamp(static_cast<int>(std::lround(place.PlaneHeight)), kMinTextPixels,
                                    static_cast<int>(std::lround(std::max(c.FontSize, 1.0f))));
        const std::shared_ptr<const TBitmap> image = FState.Texts.Get(c.Text, size, c.Color);
        if (!image) {
            return;
        }
        Item item;
        item.Command = &c;
        item.Material = &textMaterial();
        item.Matrix =
            TMatrix3D::CreateScaling({c.P2.X, c.P2.Y, 1}) * TMatrix3D::CreateTranslation(c.P1) * c.Matrix;
        item.Mesh = &FState.Meshes.Get(FGl, FState.TextQuad);
        item.Texture = FState.Textures.Get(FGl, image);
        item.Translucent = c.Opacity < 0.999f || (item.Texture != nullptr && item.Texture->Translucent);
        item.Distance = (c.P1 * c.Matrix).Distance(FView.Eye);
        keep(item);
    }

    // A text facing the camera square: its picture, drawn at its own pixel size, covers its box's pixels
    // one for one.
    void addScreenText(const TDrawCommand& c, const TScreenText& place) {
        const std::shared_ptr<const TBitmap> image = FState.Texts.Get(c.Text, place.PixelSize, c.Color);
        if (!image) {
            return;
        }
        const double w = FPixels.width(), h = FPixels.height();
        const QRect& b = place.Box;
        Item item;
        item.Command = &c;
        item.Material = &textMaterial();
        item.Screen = true;
        // The unit square (-0.5..0.5, top row first) onto the box, in clip coordinates.
        TMatrix3D m;
        m.m[0][0] = static_cast<float>(2.0 * b.width() / w);
        m.m[1][1] = static_cast<float>(-2.0 * b.height() / h);
        m.m[2][2] = 0;
        m.m[3][0] = static_cast<float>(2.0 * (b.left() + b.width() / 2.0) / w - 1);
        m.m[3][1] = static_cast<float>(1 - 2.0 * (b.top() + b.height() / 2.0) / h);
        m.m[3][2] = place.DepthNdc;
        item.Matrix = m;
        item.Mesh = &FState.Meshes.Get(FGl, FState.TextQuad);
        item.Texture = FState.Textures.Get(FGl, image);
        item.Translucent = true;
        item.Distance = (c.P1 * c.Matrix).Distance(FView.Eye);
        keep(item);
    }

    void addStream(const TDrawCommand& c, GLenum mode, GLsizei count, const TPoint3D& centre) {
        Item item;
        item.Command = &c;
        item.Mode = mode;
        item.Count = count;
        item.Translucent = c.Opacity < 0.999f || AlphaOf(c.Color) < 255;
        item.Distance = (centre * c.Matrix).Distance(FView.Eye);
        keep(item);
    }

    // A line's or a box's vertices in scene coordinates, each with its colour: items of different
    // objects then draw in one call.
    void writeStream(Item& item) {
        const TDrawCommand& c = *item.Command;
        item.First = static_cast<GLint>(FStream.size());
        StreamVertex v{};
        auto color = rgba(c.Color);
        color[3] *= std::clamp(c.Opacity, 0.0f, 1.0f);
        std::copy(color.begin(), color.end(), v.Color);
        const auto add = [&](const TPoint3D& p) {
            const TPoint3D q = p * c.Matrix;
            v.Position[0] = q.X;
            v.Position[1] = q.Y;
            v.Position[2] = q.Z;
            FStream.push_back(v);
        };
        switch (c.Kind) {
        case TDrawKind::dkLine:
            add(c.P1);
            add(c.P2);
            break;
        case TDrawKind::dkWireCube:
            for (const auto& e : kCubeEdgeCorners) {
                add(cubeCorner(c, e[0]));
                add(cubeCorner(c, e[1]));
            }
            break;
        case TDrawKind::dkSolidCube:
            for (const auto& f : kCubeFaceCorners) {
                for (int k : {f[0], f[1], f[2], f[2], f[3], f[0]}) {
                    add(cubeCorner(c, k));
                }
            }
            break;
        default:
            break;
        }
    }

    void keep(const Item& item) { (item.Translucent ? FTranslucent : FItems).push_back(item); }

    // Opaque items first in scene order, then translucent ones from the farthest to the nearest.
    void orderItems() {
        std::stable_sort(FTranslucent.begin(), FTranslucent.end(),
                         [](const Item& a, const Item& b) { return a.Distance > b.Distance; });
        FItems.insert(FItems.end(), FTranslucent.begin(), FTranslucent.end());
    }

    // --- Drawing ---
    void beginDrawing() {
        FGl.glEnable(GL_DEPTH_TEST);
        FGl.glDepthFunc(GL_LEQUAL);
        FGl.glDisable(GL_CULL_FACE);
        FGl.glEnable(GL_BLEND);
        FGl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        FGl.glActiveTexture(GL_TEXTURE0);
    }

    void endDrawing() {
        FGl.glDepthMask(GL_TRUE);
        FGl.glBindVertexArray(0);
        FGl.glBindTexture(GL_TEXTURE_2D, 0);
        FGl.glUseProgram(0);
        FProgram = 0;
    }

    void use(GLuint program) {
        if (program != FProgram) {
            FGl.glUseProgram(program);
            FProgram = program;
        }
    }

    // The mesh program's state that holds for the whole frame: lights, eye, texture unit.
    void setLights(const MeshProgram& p, const std::vector<TSceneLight>& lights) {
        use(p.Id);
        const int count = std::min<int>(static_cast<int>(lights.size()), kMaxLights);
        std::array<GLint, kMaxLights> type{};
        std::array<float, 3 * kMaxLights> color{}, pos{}, dir{};
        std::array<float, kMaxLights> cosCut{}, exponent{};
        for (int i = 0; i < count; ++i) {
            const TSceneLight& l = lights[static_cast<size_t>(i)];
            type[i] = static_cast<GLint>(l.LightType);
            const auto c = rgba(l.Color);
            std::copy(c.begin(), c.begin() + 3, color.begin() + 3 * i);
            const float p3[3] = {l.Position.X, l.Position.Y, l.Position.Z};
            const float d3[3] = {l.Direction.X, l.Direction.Y, l.Direction.Z};
            std::copy(p3, p3 + 3, pos.begin() + 3 * i);
            std::copy(d3, d3 + 3, dir.begin() + 3 * i);
            cosCut[i] = static_cast<float>(std::cos(std::min(l.SpotCutOff, 180.0f) * kDegToRad));
            exponent[i] = l.SpotExponent;
        }
        FGl.glUniform1i(p.LightCount, count);
        FGl.glUniform1iv(p.LightType, kMaxLights, type.data());
        FGl.glUniform3fv(p.LightColor, kMaxLights, color.data());
        FGl.glUniform3fv(p.LightPos, kMaxLights, pos.data());
        FGl.glUniform3fv(p.LightDir, kMaxLights, dir.data());
        FGl.glUniform1fv(p.LightCosCut, kMaxLights, cosCut.data());
        FGl.glUniform1fv(p.LightExp, kMaxLights, exponent.data());
        FGl.glUniform3f(p.Eye, FView.Eye.X, FView.Eye.Y, FView.Eye.Z);
        FGl.glUniform3f(p.EyeDir, FView.EyeDirection.X, FView.EyeDirection.Y, FView.EyeDirection.Z);
        FGl.glUniform1i(p.Texture, 0);
    }

    static bool writesDepth(const Item& item) { return item.Command->ZWrite && !item.Translucent; }

    // Whether Next, following Item, draws as a continuation of it (its vertices follow Item's).
    static bool drawnAlike(const Item& item, const Item& next) {
        return next.Mesh == nullptr && !next.Batched && next.Mode == item.Mode &&
               writesDepth(next) == writesDepth(item);
    }

    // The streams' vertices in the order the items are drawn: items drawn one after another stand one
    // after another. (Into the buffers the renderer keeps: a stadium's frame holds megabytes of them.)
    void writeVertices() {
        FStream.clear();
        FBatch.clear();
        size_t stream = 0, batch = 0;
        for (const Item& item : FItems) {
            (item.Batched ? batch : stream) += item.Mesh == nullptr ? static_cast<size_t>(item.Count) : 0;
        }
        FStream.reserve(stream);
        FBatch.reserve(batch);
        for (Item& item : FItems) {
            if (item.Batched) {
                writeBatched(item);
            } else if (item.Mesh == nullptr) {
                writeStream(item);
            }
        }
    }

    void drawMesh(const Item& item) {
        FGl.glDepthMask(writesDepth(item) ? GL_TRUE : GL_FALSE);
        const MeshProgram& p = FState.Shaders.Mesh;
        const TMaterial& m = *item.Material;
        use(p.Id);
        const TMatrix3D mvp = item.Screen ? item.Matrix : item.Matrix * FView.ViewProjection;
        FGl.glUniformMatrix4fv(p.MVP, 1, GL_FALSE, glMatrix(mvp));
        FGl.glUniformMatrix4fv(p.Model, 1, GL_FALSE, glMatrix(item.Matrix));
        const auto normals = normalMatrix(item.Matrix);
        FGl.glUniformMatrix3fv(p.NormalMat, 1, GL_FALSE, normals.data());
        FGl.glUniform1i(p.Kind, static_cast<GLint>(m.Kind));
        FGl.glUniform4fv(p.Color, 1, rgba(m.Color).data());
        FGl.glUniform4fv(p.Diffuse, 1, rgba(m.Diffuse).data());
        FGl.glUniform4fv(p.Ambient, 1, rgba(m.Ambient).data());
        FGl.glUniform4fv(p.Emissive, 1, rgba(m.Emissive).data());
        FGl.glUniform4fv(p.Specular, 1, rgba(m.Specular).data());
        FGl.glUniform1f(p.Shininess, static_cast<float>(m.Shininess));
        FGl.glUniform1f(p.Opacity, std::clamp(item.Command->Opacity, 0.0f, 1.0f));
        FGl.glUniform1i(p.HasTexture, item.Texture != nullptr ? 1 : 0);
        FGl.glBindTexture(GL_TEXTURE_2D, item.Texture != nullptr ? item.Texture->Id : 0);
        if (item.Texture != nullptr) {
            // A picture copied pixel for pixel takes each texel as it is; others are filtered.
            const GLint filter = item.Screen ? GL_NEAREST : GL_LINEAR;
            FGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            FGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        }
        FGl.glBindVertexArray(item.Mesh->Vao);
        FGl.glDrawElements(GL_TRIANGLES, item.Mesh->IndexCount, GL_UNSIGNED_INT, nullptr);
    }

    // Item's batch and Count vertices in all from its first (the batched items after it).
    void drawBatch(const Item& item, GLsizei count) {
        FGl.glDepthMask(writesDepth(item) ? GL_TRUE : GL_FALSE);
        const MeshProgram& p = FState.Shaders.Batched;
        use(p.Id);
        FGl.glUniformMatrix4fv(p.MVP, 1, GL_FALSE, glMatrix(FView.ViewProjection));
        FGl.glUniform1i(p.HasTexture, 0);
        FGl.glBindTexture(GL_TEXTURE_2D, 0);
        FGl.glBindVertexArray(FState.Batch.Vao());
        FGl.glDrawArrays(GL_TRIANGLES, item.First, count);
    }

    // Item's stream and Count vertices in all from its first (the items drawn alike after it).
    void drawStream(const Item& item, GLsizei count) {
        FGl.glDepthMask(writesDepth(item) ? GL_TRUE : GL_FALSE);
        const LineProgram& p = FState.Shaders.Line;
        use(p.Id);
        // (The stream's vertices stand in scene coordinates.)
        FGl.glUniformMatrix4fv(p.MVP, 1, GL_FALSE, glMatrix(FView.ViewProjection));
        FGl.glBindVertexArray(FState.Stream.Vao());
        FGl.glDrawArrays(item.Mode, item.First, count);
    }

    QOpenGLFunctions_3_3_Core& FGl;
    GpuState& FState;
    TContext3D& FFrame = FState.Frame;
    FrameView FView;
    QSize FPixels;
    std::vector<Item>& FItems = FState.Items; // the opaque, then (ordered) the translucent ones
    std::vector<Item>& FTranslucent = FState.TranslucentItems;
    std::vector<StreamVertex>& FStream = FState.StreamVertices;
    std::vector<BatchVertex>& FBatch = FState.BatchVertices;
    GLuint FProgram = 0;
};

TMeshData unitQuad() {
    TMeshData q;
    q.VertexBuffer = {{{-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0}},
                      {{0.5f, -0.5f, 0}, {0, 0, -1}, {1, 0}},
                      {{0.5f, 0.5f, 0}, {0, 0, -1}, {1, 1}},
                      {{-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 1}}};
    q.IndexBuffer = {0, 1, 2, 2, 3, 0};
    return q;
}

} // namespace

TScreenText PlaceScreenText(const TDrawCommand& Text, const TMatrix3D& ViewProjection, QSize Pixels) {
    TScreenText place;
    double cx = 0, cy = 0, cz = 0, rx = 0, ry = 0, bx = 0, by = 0, unused = 0;
    const TPoint3D c = Text.P1 * Text.Matrix;
    const TPoint3D right = (Text.P1 + TPoint3D(Text.P2.X / 2, 0, 0)) * Text.Matrix;
    const TPoint3D below = (Text.P1 + TPoint3D(0, Text.P2.Y / 2, 0)) * Text.Matrix;
    if (!toPixels(c, ViewProjection, Pixels, cx, cy, cz) ||
        !toPixels(right, ViewProjection, Pixels, rx, ry, unused) ||
        !toPixels(below, ViewProjection, Pixels, bx, by, unused)) {
        return place;
    }
    // Half the plane along its width and along its height, on the picture.
    const double ux = rx - cx, uy = ry - cy, vx = bx - cx, vy = by - cy;
    place.PlaneHeight = 2 * std::hypot(vx, vy);
    constexpr double kSquare = 0.02; // about one degree
    place.Facing = ux > 0 && vy > 0 && std::abs(uy) <= kSquare * ux && std::abs(vx) <= kSquare * vy;
    if (!place.Facing) {
        return place;
    }
    const QString text = QString::fromStdString(Text.Text);
    place.PixelSize = FittingTextPixelSize(text, 2 * ux, 2 * vy, kMinTextPixels);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(place.PixelSize);
    const QFontMetricsF metrics(font);
    const int w = std::max(1, static_cast<int>(std::ceil(metrics.horizontalAdvance(text)))) + 2;
    const int h = std::max(1, static_cast<int>(std::ceil(metrics.height())));
    place.Box =
        QRect(static_cast<int>(std::lround(cx - w / 2.0)), static_cast<int>(std::lround(cy - h / 2.0)), w, h);
    place.DepthNdc = static_cast<float>(cz);
    return place;
}

void StreamBuffer::Create(QOpenGLFunctions_3_3_Core& gl,
                          const std::function<void(QOpenGLFunctions_3_3_Core&)>& Layout) {
    gl.glGenVertexArrays(1, &FVao);
    gl.glGenBuffers(1, &FVbo);
    gl.glBindVertexArray(FVao);
    gl.glBindBuffer(GL_ARRAY_BUFFER, FVbo);
    Layout(gl);
    gl.glBindVertexArray(0);
}

void StreamBuffer::Release(QOpenGLFunctions_3_3_Core& gl) {
    gl.glDeleteVertexArrays(1, &FVao);
    gl.glDeleteBuffers(1, &FVbo);
    FVao = 0;
    FVbo = 0;
    FBytes = 0;
}

void StreamBuffer::write(QOpenGLFunctions_3_3_Core& gl, const void* Data, size_t Bytes) {
    if (Bytes == 0) {
        return;
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, FVbo);
    if (Bytes > FBytes) {
        // Room for a frame somewhat larger than this one (an object added, a selection's boxes).
        FBytes = Bytes + Bytes / 4;
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FBytes), nullptr, GL_STREAM_DRAW);
    }
    gl.glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(Bytes), Data);
}

namespace {

const void* offset(size_t Bytes) {
    return reinterpret_cast<const void*>(Bytes);
}

void floats(QOpenGLFunctions_3_3_Core& gl, GLuint Index, GLint Size, GLsizei Stride, size_t Offset) {
    gl.glEnableVertexAttribArray(Index);
    gl.glVertexAttribPointer(Index, Size, GL_FLOAT, GL_FALSE, Stride, offset(Offset));
}

void linesLayout(QOpenGLFunctions_3_3_Core& gl) {
    constexpr GLsizei stride = sizeof(StreamVertex);
    floats(gl, kPositionAttribute, 3, stride, offsetof(StreamVertex, Position));
    floats(gl, kColorAttribute, 4, stride, offsetof(StreamVertex, Color));
}

void batchLayout(QOpenGLFunctions_3_3_Core& gl) {
    constexpr GLsizei stride = sizeof(BatchVertex);
    const auto colour = [&](GLuint index, size_t at) {
        gl.glEnableVertexAttribArray(index);
        gl.glVertexAttribPointer(index, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(at));
    };
    floats(gl, kPositionAttribute, 3, stride, offsetof(BatchVertex, Position));
    floats(gl, kNormalAttribute, 3, stride, offsetof(BatchVertex, Normal));
    colour(kColorAttribute, offsetof(BatchVertex, Color));
    colour(kDiffuseAttribute, offsetof(BatchVertex, Diffuse));
    colour(kAmbientAttribute, offsetof(BatchVertex, Ambient));
    colour(kEmissiveAttribute, offsetof(BatchVertex, Emissive));
    colour(kSpecularAttribute, offsetof(BatchVertex, Specular));
    floats(gl, kShininessOpacityAttribute, 2, stride, offsetof(BatchVertex, Shininess));
    gl.glEnableVertexAttribArray(kKindAttribute);
    gl.glVertexAttribIPointer(kKindAttribute, 1, GL_INT, stride, offset(offsetof(BatchVertex, Kind)));
}

} // namespace

GpuState::GpuState() : TextQuad(unitQuad()) {}

bool GpuState::Create(QOpenGLFunctions_3_3_Core& gl) {
    if (!Shaders.Create(gl)) {
        return false;
    }
    Stream.Create(gl, linesLayout);
    Batch.Create(gl, batchLayout);
    return true;
}

void GpuState::Release(QOpenGLFunctions_3_3_Core& gl) {
    Meshes.Release(gl);
    Textures.Release(gl);
    Texts.Clear();
    Stream.Release(gl);
    Batch.Release(gl);
    StreamVertices = {};
    BatchVertices = {};
    Items = {};
    TranslucentItems = {};
    Frame = {};
    Shaders.Release(gl);
}

void ClearFrame(QSize Pixels, TAlphaColor Background) {
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glViewport(0, 0, Pixels.width(), Pixels.height());
    f->glClearColor(RedOf(Background) / 255.0f, GreenOf(Background) / 255.0f, BlueOf(Background) / 255.0f,
                    1.0f);
    f->glClearDepthf(1.0f);
    f->glDepthMask(GL_TRUE);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void DrawFrame(QOpenGLFunctions_3_3_Core& gl, GpuState& State, TViewport3D& Viewport, QSize Pixels) {
    FrameDrawer(gl, State).Draw(Viewport, Pixels);
    FreeLeftovers(gl, State);
}

void FreeLeftovers(QOpenGLFunctions_3_3_Core& gl, GpuState& State) {
    State.Texts.EndFrame();
    State.Textures.FreeOrphans(gl);
    State.Meshes.FreeOrphans(gl);
}

} // namespace vendrel::gl
