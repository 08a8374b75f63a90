// The shader warm-up. On llvmpipe, the software rasteriser the game runs on without a GPU, the
// first draw of a program in a given state compiles it to machine code: about half a second of
// the first frame on two cores with an empty shader cache, while the second core idles. Mesa
// files what it compiles in its on-disk shader cache under the shader and its state (the
// target's format among it), not under the context that asked. So while the main thread opens
// the window and builds the scene, a thread of its own opens a windowless EGL context, builds
// the same programs, takes a target of the window's format once the window has one, and draws
// each program once in the states the first frame draws it in; the main thread's draws then
// find much of their machine code in the cache. Best effort and invisible: without surfaceless
// EGL, on a GPU, with the cache turned off or on any failure it stops, and the game draws as
// it would.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/gl_programs.h"
#include "platform/render/internal.h"

namespace ls::render::detail {
namespace {

std::vector<ShaderWarmUp>& warmUpPlans() {
    static std::vector<ShaderWarmUp> p;
    return p;
}

// The plan for a start in `scene`; null when none names it.
const ShaderWarmUp* planFor(const std::string& scene) {
    for (const ShaderWarmUp& p : warmUpPlans())
        if (!p.draws.empty() &&
            std::find(p.scenes.begin(), p.scenes.end(), scene) != p.scenes.end())
            return &p;
    return nullptr;
}

std::thread gWorker;
std::atomic<bool> gStop{false};
ShaderWarmUp gPlan;  // the running start's, copied before the worker starts
// The window's format, handed over by the main thread.
std::mutex gLock;
std::condition_variable gChanged;
bool gHaveFormat = false;
WindowFormat gFormat;

// The window's format, waiting for it if `wait`; otherwise the usual one while the window
// has none yet. True when `out` is the window's own.
bool windowFormat(WindowFormat& out, bool wait) {
    std::unique_lock<std::mutex> hold(gLock);
    if (wait) gChanged.wait(hold, [] { return gHaveFormat || gStop.load(); });
    // What a window asking for 8-bit RGB and a 24-bit depth buffer gets from Mesa's GLX: the
    // deepest depth buffer it has.
    out = gHaveFormat ? gFormat : WindowFormat{8, 8, 8, 0, 32, 0};
    return gHaveFormat;
}

bool envTrue(const char* name) {
    const char* v = std::getenv(name);
    return v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0);
}

struct WindowlessContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;

    // A context of no particular format, current without a surface, so the programs can be
    // built before the window's format is known.
    bool open() {
        const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!ext || !std::strstr(ext, "EGL_MESA_platform_surfaceless")) return false;
        auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getDisplay) return false;
        display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
            display = EGL_NO_DISPLAY;
            return false;
        }
        const char* dext = eglQueryString(display, EGL_EXTENSIONS);
        if (!dext || !std::strstr(dext, "EGL_KHR_no_config_context") ||
            !std::strstr(dext, "EGL_KHR_surfaceless_context") || !eglBindAPI(EGL_OPENGL_ES_API))
            return false;
        const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                  EGL_NONE};
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, version);
        return context != EGL_NO_CONTEXT &&
               eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
    }

    // A small drawing target of exactly the window's format.
    bool target(const WindowFormat& f) {
        EGLint count = 0;
        if (!eglGetConfigs(display, nullptr, 0, &count) || count <= 0) return false;
        std::vector<EGLConfig> configs(std::size_t(count), nullptr);
        eglGetConfigs(display, configs.data(), count, &count);
        for (EGLConfig c : configs) {
            auto is = [&](EGLint attribute, EGLint value) {
                EGLint v = -1;
                return eglGetConfigAttrib(display, c, attribute, &v) && v == value;
            };
            EGLint type = 0, api = 0;
            eglGetConfigAttrib(display, c, EGL_SURFACE_TYPE, &type);
            eglGetConfigAttrib(display, c, EGL_RENDERABLE_TYPE, &api);
            if (!(type & EGL_PBUFFER_BIT) || !(api & EGL_OPENGL_ES3_BIT) ||
                !is(EGL_RED_SIZE, f.red) || !is(EGL_GREEN_SIZE, f.green) ||
                !is(EGL_BLUE_SIZE, f.blue) || !is(EGL_ALPHA_SIZE, f.alpha) ||
                !is(EGL_DEPTH_SIZE, f.depth) || !is(EGL_STENCIL_SIZE, f.stencil) ||
                !is(EGL_SAMPLES, 0))
                continue;
            const EGLint size[] = {EGL_WIDTH, 64, EGL_HEIGHT, 64, EGL_NONE};
            EGLSurface made = eglCreatePbufferSurface(display, c, size);
            if (made == EGL_NO_SURFACE) return false;
            if (!eglMakeCurrent(display, made, made, context)) {
                eglDestroySurface(display, made);
                return false;
            }
            if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
            surface = made;
            return true;
        }
        return false;
    }

    ~WindowlessContext() {
        if (display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        eglTerminate(display);
        eglReleaseThread();
    }
};

GLuint makeTexture(int size, int channels, bool repeat) {
    std::vector<std::uint8_t> px(std::size_t(size) * size * channels, 255);
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    GLenum fmt = channels == 1 ? GL_RED : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, channels == 1 ? GL_R8 : GL_RGBA8, size, size, 0, fmt,
                 GL_UNSIGNED_BYTE, px.data());
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    if (channels == 1) {
        // As the backend samples coverage images: white with that alpha.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    return t;
}

// One draw of each program in each state the first frame draws it in, from the last of that
// frame to the first: the main thread compiles from the front as it draws, this one from the
// back, and the two meet in the middle. Then the same for the frame the plan says comes next
// (the first ride's after the garage's), ready for it.
void warmUp() {
    WindowlessContext egl;
    if (!egl.open()) return;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer || !std::strstr(renderer, "llvmpipe")) return;

    // The backend's fixed state (see Gles3::init) and its drawing area's scissor.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);

    GLuint skin = makeTexture(32, 4, true);
    GLuint sprites = makeTexture(64, 4, false);
    GLuint glyphs = makeTexture(64, 1, false);
    GLuint white = makeTexture(1, 4, true);
    // As the backend's own white texture (skid marks): sampled nearest.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    // A triangle as a mesh with one instance, and as overlay quad vertices.
    const PackedVertex tri[3] = {{{-1, -1, 0.5f}, {0, 1, 0}, {255, 255, 255, 255}, {0, 0}},
                                 {{-1, 1, 0.5f}, {0, 1, 0}, {255, 255, 255, 255}, {0, 1}},
                                 {{1, -1, 0.5f}, {0, 1, 0}, {255, 255, 255, 255}, {1, 0}}};
    const float identity[kInstanceBytes / sizeof(float)] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0,
                                                            1, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    const QuadVertex quad[3] = {{{0, 0, 0}, {0, 0}, {1, 1, 1, 1}},
                                {{0, 64, 0}, {0, 1}, {1, 1, 1, 1}},
                                {{64, 0, 0}, {1, 0}, {1, 1, 1, 1}}};
    const GLuint indices[3] = {0, 1, 2};
    const float corners[16] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const float blob[5] = {0, 0, 0, 1, 1};
    GLuint buf[6], vao[3];
    glGenBuffers(6, buf);
    glGenVertexArrays(3, vao);
    auto fill = [](GLenum target, GLuint b, const void* data, std::size_t bytes) {
        glBindBuffer(target, b);
        glBufferData(target, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
    };
    glBindVertexArray(vao[0]);
    fill(GL_ARRAY_BUFFER, buf[0], tri, sizeof tri);
    fill(GL_ELEMENT_ARRAY_BUFFER, buf[1], indices, sizeof indices);
    setMeshAttributes();
    fill(GL_ARRAY_BUFFER, buf[2], identity, sizeof identity);
    setInstanceAttributes(0);
    glBindVertexArray(vao[1]);
    fill(GL_ARRAY_BUFFER, buf[3], quad, sizeof quad);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buf[1]);
    setQuadAttributes();
    glBindVertexArray(vao[2]);
    fill(GL_ARRAY_BUFFER, buf[4], corners, sizeof corners);
    setCornerAttribute();
    fill(GL_ARRAY_BUFFER, buf[5], blob, sizeof blob);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof blob, nullptr);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof blob, (void*)(4 * sizeof(float)));
    glVertexAttribDivisor(1, 1);
    glVertexAttribDivisor(2, 1);

    std::vector<GLuint> programs;
    auto use = [&](ProgramKind kind) {
        const ProgramSource& src = programSource(kind);
        GLuint p = buildProgram(src.vs, src.fs, src.defines, nullptr);
        if (p) programs.push_back(p);
        return p;
    };
    // The states the backend draws in: Look::Shadow also for skid marks, Look::Blended for
    // see-through batches and particles, Look::Added for added light; Look::Sky and Look::Glow
    // (the sun) are painted without the depth test.
    enum class Look {
        Opaque,
        Background,
        Shadow,
        Overlay,
        OverlayOpaque,
        Blended,
        Added,
        Sky,
        Glow
    };
    auto state = [](Look look) {
        bool depth = look == Look::Opaque || look == Look::Shadow || look == Look::Blended ||
                     look == Look::Added;
        if (depth)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthMask(look == Look::Opaque || look == Look::Background ? GL_TRUE : GL_FALSE);
        if (look == Look::Opaque || look == Look::Background)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        if (look == Look::Shadow || look == Look::Overlay || look == Look::Blended) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else if (look == Look::Added || look == Look::Glow) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        } else {
            glDisable(GL_BLEND);
        }
        if (look == Look::Shadow) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1, -2);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
    };
    struct Step {
        ProgramKind kind;
        Look look;
        GLuint texture;
    };
    auto stepOf = [&](WarmUpDraw d) -> Step {
        switch (d) {
            case WarmUpDraw::PanelOpaque:
                return {ProgramKind::QuadPlain, Look::OverlayOpaque, 0};
            case WarmUpDraw::Text:
                return {ProgramKind::Quad, Look::Overlay, glyphs};
            case WarmUpDraw::Panel:
                return {ProgramKind::QuadPlain, Look::Overlay, 0};
            case WarmUpDraw::Sprite:
                return {ProgramKind::Quad, Look::Overlay, sprites};
            case WarmUpDraw::BlobShadow:
                return {ProgramKind::Blob, Look::Shadow, 0};
            case WarmUpDraw::Backdrop:
                return {ProgramKind::SceneFlatUnfogged, Look::Background, 0};
            case WarmUpDraw::Flat:
                return {ProgramKind::SceneFlatUnfogged, Look::Opaque, 0};
            case WarmUpDraw::Textured:
                return {ProgramKind::SceneTexUnfogged, Look::Opaque, skin};
            case WarmUpDraw::Sky:
                return {ProgramKind::Sky, Look::Sky, 0};
            case WarmUpDraw::SunGlow:
                return {ProgramKind::Particle, Look::Glow, 0};
            case WarmUpDraw::FoggedFlat:
                return {ProgramKind::SceneFlatVertexFog, Look::Opaque, 0};
            case WarmUpDraw::SeeThrough:
                return {ProgramKind::SceneFlat, Look::Blended, 0};
            case WarmUpDraw::SkidMarks:
                return {ProgramKind::Strip, Look::Shadow, white};
            case WarmUpDraw::Particles:
                return {ProgramKind::Particle, Look::Blended, 0};
            case WarmUpDraw::AddedParticles:
                return {ProgramKind::Particle, Look::Added, 0};
        }
        return {ProgramKind::QuadPlain, Look::OverlayOpaque, 0};
    };
    std::vector<Step> steps;
    for (const auto* frame : {&gPlan.draws, &gPlan.next})
        for (auto it = frame->rbegin(); it != frame->rend(); ++it) steps.push_back(stepOf(*it));
    GLuint built[kProgramKinds] = {};
    for (const Step& step : steps) {
        GLuint& p = built[int(step.kind)];
        if (!p && !gStop.load()) p = use(step.kind);
    }
    auto drawAll = [&] {
        glViewport(0, 0, 64, 64);
        glScissor(0, 0, 64, 64);
        for (const Step& step : steps) {
            GLuint p = built[int(step.kind)];
            if (gStop.load()) break;
            if (!p) continue;
            glUseProgram(p);
            state(step.look);
            glBindTexture(GL_TEXTURE_2D, step.texture);
            if (step.kind == ProgramKind::Blob || step.kind == ProgramKind::Particle) {
                glBindVertexArray(vao[2]);
                glDrawArraysInstanced(GL_TRIANGLE_STRIP, 4, 4, 1);
            } else {
                bool overlay = step.kind == ProgramKind::Quad ||
                               step.kind == ProgramKind::QuadPlain ||
                               step.kind == ProgramKind::Strip;
                glBindVertexArray(overlay ? vao[1] : vao[0]);
                if (overlay)
                    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
                else
                    glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
            }
            // The machine code is made when the draw reaches the driver's state update.
            glFlush();
        }
    };
    // The window's format is known only once its context exists, about when the main thread
    // starts drawing: begin with the usual one, and draw again should the window's differ.
    WindowFormat drawn;
    bool known = windowFormat(drawn, false);
    if (egl.target(drawn)) drawAll();
    WindowFormat real;
    if (!known && windowFormat(real, true) && !(real == drawn) && egl.target(real)) drawAll();
    glFinish();
    for (GLuint p : programs) glDeleteProgram(p);
    glDeleteVertexArrays(3, vao);
    glDeleteBuffers(6, buf);
    const GLuint textures[4] = {skin, sprites, glyphs, white};
    glDeleteTextures(4, textures);
}

}  // namespace

void startShaderWarmUp(const std::string& scene) {
    const ShaderWarmUp* plan = planFor(scene);
    if (gWorker.joinable() || !plan) return;
    gPlan = *plan;
    // Nothing to fill when Mesa keeps no shader cache.
    if (envTrue("MESA_SHADER_CACHE_DISABLE") || envTrue("MESA_GLSL_CACHE_DISABLE")) return;
    gStop = false;
    gHaveFormat = false;
    gWorker = std::thread([] {
        // Behind the main thread whenever both want the same core.
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
        warmUp();
    });
}

void shaderWarmUpWindowFormat(const WindowFormat& format) {
    {
        std::lock_guard<std::mutex> hold(gLock);
        gFormat = format;
        gHaveFormat = true;
    }
    gChanged.notify_all();
}

void finishShaderWarmUp() {
    {
        std::lock_guard<std::mutex> hold(gLock);
        gStop = true;
    }
    gChanged.notify_all();
    if (gWorker.joinable()) gWorker.join();
}

}  // namespace ls::render::detail

namespace ls::render {

void setShaderWarmUp(ShaderWarmUp p) {
    auto& plans = detail::warmUpPlans();
    for (ShaderWarmUp& q : plans)
        std::erase_if(q.scenes, [&](const std::string& s) {
            return std::find(p.scenes.begin(), p.scenes.end(), s) != p.scenes.end();
        });
    std::erase_if(plans, [](const ShaderWarmUp& q) { return q.scenes.empty(); });
    plans.push_back(std::move(p));
}

bool shaderWarmUpFor(const std::string& scene) {
    return detail::planFor(scene) != nullptr;
}

}  // namespace ls::render
