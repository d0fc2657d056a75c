/*
 * Holds the GLSL sources of the mesh and line shaders and builds three programs from them: one
 * pair of mesh sources linked twice, plain and batched, and one pair for lines. Create runs the
 * whole path: linkProgram compiles both stages through compileShader, 0 stands for failure at each
 * step, and uniform locations are read only once the three programs have linked. Release deletes
 * the programs and resets what Create stored. Both need the owning context to be current. The
 * layout locations in the sources have to agree with the attribute constants in the header.
 */
#include "platform/qt/gl_programs.h"

#include <QtGlobal>

namespace vendrel::gl {

namespace {

// The mesh shaders' sources follow the version line and, for the batched program, a definition of
// BATCHED: its vertices stand in scene coordinates and carry their material, so that meshes of several
// materials draw in one call, in their order.
const char* const kMeshVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uMVP;
out vec3 vPos;
out vec3 vNormal;
out vec2 vUV;
#ifdef BATCHED
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aDiffuse;
layout(location = 5) in vec4 aAmbient;
layout(location = 6) in vec4 aEmissive;
layout(location = 7) in vec4 aSpecular;
layout(location = 8) in vec2 aShininessOpacity;
layout(location = 9) in int aKind;
flat out int vKind;
flat out vec4 vColor;
flat out vec4 vDiffuse;
flat out vec4 vAmbient;
flat out vec4 vEmissive;
flat out vec4 vSpecular;
flat out float vShininess;
flat out float vOpacity;
#else
uniform mat4 uModel;
uniform mat3 uNormalMat;
#endif
void main() {
#ifdef BATCHED
    vPos = aPos;
    vNormal = aNormal;
    vKind = aKind;
    vColor = aColor;
    vDiffuse = aDiffuse;
    vAmbient = aAmbient;
    vEmissive = aEmissive;
    vSpecular = aSpecular;
    vShininess = aShininessOpacity.x;
    vOpacity = aShininessOpacity.y;
#else
    vPos = (uModel * vec4(aPos, 1.0)).xyz;
    vNormal = uNormalMat * aNormal;
#endif
    vUV = aUV;
    gl_Position = uMVP * vec4(aPos, 1.0);
}
)";

// Kinds: 0 colour (unlit), 1 light material (lit), 2 texture (unlit).
// A light material sums its emissive and ambient colours and, per light, the diffuse and specular
// light; the sum is clamped per channel. A texture on a light material takes the place of the diffuse
// colour and tints the clamped sum, so a face in full light shows the image's own colours and a face
// turned away from the lights shows them darker, never lighter.
const char* const kMeshFragmentShader = R"(
in vec3 vPos;
in vec3 vNormal;
in vec2 vUV;
#ifdef BATCHED
flat in int vKind;
flat in vec4 vColor;
flat in vec4 vDiffuse;
flat in vec4 vAmbient;
flat in vec4 vEmissive;
flat in vec4 vSpecular;
flat in float vShininess;
flat in float vOpacity;
#define uKind vKind
#define uColor vColor
#define uDiffuse vDiffuse
#define uAmbient vAmbient
#define uEmissive vEmissive
#define uSpecular vSpecular
#define uShininess vShininess
#define uOpacity vOpacity
#else
uniform int uKind;
uniform vec4 uColor;
uniform vec4 uDiffuse;
uniform vec4 uAmbient;
uniform vec4 uEmissive;
uniform vec4 uSpecular;
uniform float uShininess;
uniform float uOpacity;
#endif
uniform bool uHasTexture;
uniform sampler2D uTexture;
uniform vec3 uEye;
uniform vec3 uEyeDir;
uniform int uLightCount;
uniform int uLightType[8];
uniform vec3 uLightColor[8];
uniform vec3 uLightPos[8];
uniform vec3 uLightDir[8];
uniform float uLightCosCut[8];
uniform float uLightExp[8];
out vec4 fragColor;
void main() {
    vec4 base;
    if (uKind == 0) {
        base = uColor;
    } else if (uKind == 2) {
        base = uHasTexture ? texture(uTexture, vUV) : vec4(1.0);
    } else {
        vec4 image = uHasTexture ? texture(uTexture, vUV) : vec4(1.0);
        vec3 diffuse = uHasTexture ? vec3(1.0) : uDiffuse.rgb;
        vec3 V = normalize(uEye - vPos);
        vec3 N = length(vNormal) > 1e-6 ? normalize(vNormal) : V;
        if (dot(N, V) < 0.0) N = -N;
        vec3 color = uEmissive.rgb + uAmbient.rgb;
        int count = uLightCount;
        for (int i = 0; i < 8; ++i) {
            if (i >= max(count, 1)) break;
            vec3 L;
            vec3 lightColor;
            float attenuation = 1.0;
            if (count == 0) {
                // No light in the scene: a white light from the eye.
                L = -uEyeDir;
                lightColor = vec3(1.0);
            } else {
                lightColor = uLightColor[i];
                if (uLightType[i] == 0) {
                    L = -normalize(uLightDir[i]);
                } else {
                    L = normalize(uLightPos[i] - vPos);
                    if (uLightType[i] == 2) {
                        float c = dot(-L, normalize(uLightDir[i]));
                        attenuation = c < uLightCosCut[i] ? 0.0 : pow(max(c, 0.0), uLightExp[i]);
                    }
                }
            }
            float d = max(dot(N, L), 0.0);
            color += attenuation * d * lightColor * diffuse;
            if (d > 0.0 && uShininess > 0.0) {
                float s = pow(max(dot(reflect(-L, N), V), 0.0), uShininess);
                color += attenuation * s * lightColor * uSpecular.rgb;
            }
        }
        color = clamp(color, 0.0, 1.0) * image.rgb;
        base = vec4(color, uHasTexture ? image.a : uDiffuse.a);
    }
    fragColor = vec4(base.rgb, base.a * uOpacity);
}
)";

// Location 3 is kColorAttribute, so a line vertex leaves 1 and 2 unused. The colour is flat: a
// segment takes that of its last vertex under OpenGL's default provoking vertex convention, and
// differing end colours do not blend.
const char* const kLineVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aColor;
uniform mat4 uMVP;
flat out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uMVP * vec4(aPos, 1.0);
}
)";

const char* const kLineFragmentShader = R"(
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Returns the shader's name, or 0 after logging the compiler's message; a failed shader is deleted
// here, so the caller has nothing to free.
GLuint compileShader(QOpenGLFunctions_3_3_Core& gl, GLenum type, const char* source, const char* prefix) {
    const GLuint shader = gl.glCreateShader(type);
    // OpenGL joins the strings in order, and the version directive has to come before the rest of
    // the source. The null lengths below mean that both strings end at their terminator.
    const char* parts[] = {prefix, source};
    gl.glShaderSource(shader, 2, parts, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer message is cut to 1023 characters and the terminator; the zero fill keeps the
        // text terminated even if nothing is written.
        char log[1024] = {};
        gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        qWarning("Shader compilation failed: %s", log);
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Prefix: the version line and the definitions that choose a variant.
GLuint linkProgram(QOpenGLFunctions_3_3_Core& gl, const char* vertexSource, const char* fragmentSource,
                   const char* prefix = "#version 330 core\n") {
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    const GLuint vertex = compileShader(gl, GL_VERTEX_SHADER, vertexSource, prefix);
    const GLuint fragment = compileShader(gl, GL_FRAGMENT_SHADER, fragmentSource, prefix);
    // One of the two may have compiled; deleting the name 0 is ignored, so both can be passed on.
    if (vertex == 0 || fragment == 0) {
        gl.glDeleteShader(vertex);
        gl.glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vertex);
    gl.glAttachShader(program, fragment);
    gl.glLinkProgram(program);
    // Deleting an attached shader only marks it: it goes when the program is deleted, so the
    // program's name is all that has to be kept.
    gl.glDeleteShader(vertex);
    gl.glDeleteShader(fragment);
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.glGetProgramInfoLog(program, sizeof log, nullptr, log);
        qWarning("Shader program link failed: %s", log);
        gl.glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Needs a linked p.Id. A name that is not an active uniform gives -1, which the glUniform calls
// ignore, so one function serves both mesh variants. In the batched one uModel and uNormalMat are
// not declared and the material names are macros for vertex inputs, so these stay -1, while
// uHasTexture and uTexture are still real uniforms.
void locateUniforms(QOpenGLFunctions_3_3_Core& gl, MeshProgram& p) {
    const auto at = [&](const char* name) { return gl.glGetUniformLocation(p.Id, name); };
    p.MVP = at("uMVP");
    p.Model = at("uModel");
    p.NormalMat = at("uNormalMat");
    p.Kind = at("uKind");
    p.Color = at("uColor");
    p.Diffuse = at("uDiffuse");
    p.Ambient = at("uAmbient");
    p.Emissive = at("uEmissive");
    p.Specular = at("uSpecular");
    p.Shininess = at("uShininess");
    p.HasTexture = at("uHasTexture");
    p.Texture = at("uTexture");
    p.Opacity = at("uOpacity");
    p.Eye = at("uEye");
    p.EyeDir = at("uEyeDir");
    p.LightCount = at("uLightCount");
    // For the light arrays the plain name gives the location of element 0, from which up to
    // kMaxLights values can be set in one call.
    p.LightType = at("uLightType");
    p.LightColor = at("uLightColor");
    p.LightPos = at("uLightPos");
    p.LightDir = at("uLightDir");
    p.LightCosCut = at("uLightCosCut");
    p.LightExp = at("uLightExp");
}

} // namespace

// Either the three programs exist afterwards or none does. The ids are overwritten without
// deleting what they named, so programs from an earlier Create have to be released first.
bool Programs::Create(QOpenGLFunctions_3_3_Core& gl) {
    Mesh.Id = linkProgram(gl, kMeshVertexShader, kMeshFragmentShader);
    // An explicit prefix replaces the default one, so the version line is repeated here before the
    // definition.
    Batched.Id =
        linkProgram(gl, kMeshVertexShader, kMeshFragmentShader, "#version 330 core\n#define BATCHED\n");
    Line.Id = linkProgram(gl, kLineVertexShader, kLineFragmentShader);
    // The programs that did link are deleted by Release, which also sets the ids back to 0.
    if (Mesh.Id == 0 || Batched.Id == 0 || Line.Id == 0) {
        Release(gl);
        return false;
    }
    locateUniforms(gl, Mesh);
    locateUniforms(gl, Batched);
    Line.MVP = gl.glGetUniformLocation(Line.Id, "uMVP");
    return true;
}

// Programs are deleted by name in the current context, which therefore has to be the one they were
// made in, or one sharing with it.
void Programs::Release(QOpenGLFunctions_3_3_Core& gl) {
    // Deleting program 0 is a no-op.
    gl.glDeleteProgram(Mesh.Id);
    gl.glDeleteProgram(Batched.Id);
    gl.glDeleteProgram(Line.Id);
    // With ids at 0 and locations at -1, a second Release does nothing and a later Create starts
    // afresh.
    Mesh = {};
    Batched = {};
    Line = {};
}

} // namespace vendrel::gl
