#pragma once
// One frame of the renderer and what the renderer keeps in its context to draw it.

#include "platform/core/context3d.h"
#include "platform/core/mesh.h"
#include "platform/qt/gl_programs.h"
#include "platform/qt/gl_resources.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vendrel {
class TViewport3D;
struct TDrawCommand;
} // namespace vendrel

namespace vendrel::gl {

// A vertex of the lines and boxes: in scene coordinates, with its colour (its opacity applied).
struct StreamVertex {
    float Position[3];
    float Color[4]; // RGBA
};

// A vertex of the small meshes drawn together: in scene coordinates, with its mesh's material.
struct BatchVertex {
    float Position[3];
    float Normal[3];
    uint8_t Color[4], Diffuse[4], Ambient[4], Emissive[4], Specular[4]; // RGBA
    float Shininess;
    float Opacity;
    int32_t Kind;
};

// One request of a frame ready to draw.
struct Item {
    const TDrawCommand* Command = nullptr;
    const TMaterial* Material = nullptr; // meshes and text
    TMatrix3D Matrix;                    // object to scene coordinates
    const GpuMesh* Mesh = nullptr;       // meshes and text; lines and boxes have none
    const GpuTexture* Texture = nullptr;
    GLenum Mode = GL_LINES; // lines and boxes: their vertices in the frame's stream
    GLint First = 0;
    GLsizei Count = 0;
    bool Batched = false; // a small mesh: its vertices in the frame's batch, First and Count
    bool Translucent = false;
    bool Screen = false; // Matrix takes the mesh straight to clip coordinates; texels copied 1:1
    float Distance = 0;  // of its centre from the eye
};

// A buffer written once per frame, of vertices laid out by the function given at its creation. Its
// storage grows with the largest frame and is written over after that, not made and filled anew each
// frame.
class StreamBuffer {
public:
    void Create(QOpenGLFunctions_3_3_Core& gl, const std::function<void(QOpenGLFunctions_3_3_Core&)>& Layout);
    void Release(QOpenGLFunctions_3_3_Core& gl);
    template <class Vertex> void Write(QOpenGLFunctions_3_3_Core& gl, const std::vector<Vertex>& Vertices) {
        write(gl, Vertices.data(), Vertices.size() * sizeof(Vertex));
    }
    GLuint Vao() const { return FVao; }

private:
    void write(QOpenGLFunctions_3_3_Core& gl, const void* Data, size_t Bytes);

    GLuint FVao = 0;
    GLuint FVbo = 0;
    size_t FBytes = 0; // the storage's size
};

// Everything the renderer keeps in its context.
struct GpuState {
    GpuState();

    Programs Shaders;
    GpuMeshes Meshes;
    GpuTextures Textures;
    TextImages Texts;
    StreamBuffer Stream; // lines and boxes
    StreamBuffer Batch;  // small meshes
    // The frame's vertices of both, kept from frame to frame with their room.
    std::vector<StreamVertex> StreamVertices;
    std::vector<BatchVertex> BatchVertices;
    // The frame's requests and its items (opaque, translucent), kept with their room from frame to frame
    // and emptied after each: a stadium's frame holds tens of thousands.
    TContext3D Frame;
    std::vector<Item> Items;
    std::vector<Item> TranslucentItems;
    // A unit square in the XY plane about the origin, (0, 0) texture corner at (-0.5, -0.5): each text
    // request draws it scaled to its plane.
    TMeshData TextQuad;

    // False (nothing allocated) when the programs do not build.
    bool Create(QOpenGLFunctions_3_3_Core& gl);
    void Release(QOpenGLFunctions_3_3_Core& gl);
};

// How a text request lies on a picture of Pixels: when its plane faces the camera square, upright and
// unmirrored (plan views), it is drawn at its own pixel size, its picture copied pixel for pixel into
// Box; otherwise it is drawn on its plane in the scene.
struct TScreenText {
    bool Facing = false;
    int PixelSize = 0;      // the font's pixel size: the largest at which the text fits its plane's box
    QRect Box;              // the picture's pixels, top-left on whole pixels
    float DepthNdc = 0;     // the plane centre's depth, -1 (near) to 1 (far)
    double PlaneHeight = 0; // the plane's height on the picture in pixels
};
// The smallest font drawn: digits smaller than this lose their strokes.
inline constexpr int kMinTextPixels = 8;
TScreenText PlaceScreenText(const TDrawCommand& Text, const TMatrix3D& ViewProjection, QSize Pixels);

// Clears the framebuffer over Pixels to the given colour; needs only OpenGL ES 2 functions.
void ClearFrame(QSize Pixels, TAlphaColor Background);

// Draws the viewport's frame into the bound framebuffer over Pixels and then frees the copies of
// objects that were freed.
void DrawFrame(QOpenGLFunctions_3_3_Core& gl, GpuState& State, TViewport3D& Viewport, QSize Pixels);

// Frees the copies of freed objects and the pictures of texts no longer drawn.
void FreeLeftovers(QOpenGLFunctions_3_3_Core& gl, GpuState& State);

} // namespace vendrel::gl
