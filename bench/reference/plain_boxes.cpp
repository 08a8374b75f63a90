// The yardstick for the window's frame time: a plain SDL2 + OpenGL ES 3 program, no engine,
// drawing what the benchmark scenes draw (sand, a road, 300 boxes, 40 moving car-sized boxes,
// linear fog, a sky-coloured clear) with one instanced draw per kind of thing. Whatever this
// program takes on a machine is the floor under the game's frame time there; bench/run prints
// both so the engine's own share can be read off.
//
// The view matters as much as the boxes (on a software rasteriser the frame is mostly pixels):
// "road" is RenderLab's camera at eye height, "chase" is BikeLab's chase camera behind the
// bike, which looks down and sees far more ground and far less sky.
//
//   plain_boxes [frames] [width] [height] [road|chase]
//   prints {"frames", "frame_ms_median", "frame_ms_p99"}
#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>  // the client requests are no-ops outside valgrind
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(what)
#endif
#include <string>
#include <vector>

namespace {

const char* kVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform float uFogSign;
flat out vec4 vColor;
out float vFog;
void main() {
  mat4 M = mat4(iM0, iM1, iM2, iM3);
  vec4 wp = M * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(M) * aNormal);
  float ndl = max(dot(n, normalize(vec3(0.5, 0.7, 0.3))), 0.0);
  vColor = vec4(iColor.rgb * (0.45 + 0.6 * ndl), 1.0);
  vFog = (380.0 + uFogSign * (uView * wp).z) / 340.0;
  gl_Position = uViewProj * wp;
}
)";

const char* kFs = R"(#version 300 es
precision mediump float;
flat in vec4 vColor;
in float vFog;
out vec4 frag;
void main() { frag = vec4(mix(vec3(0.8, 0.78, 0.72), vColor.rgb, clamp(vFog, 0.0, 1.0)), 1.0); }
)";

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

// A unit box: 24 vertices (flat faces), 36 indices.
void unitBox(std::vector<float>& v, std::vector<unsigned short>& idx) {
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
        glm::vec3 N(n[f][0], n[f][1], n[f][2]);
        glm::vec3 U = std::abs(N.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 V = glm::cross(N, U);
        auto base = (unsigned short)(v.size() / 6);
        for (auto [a, b] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            glm::vec3 p = 0.5f * (N + float(a) * U + float(b) * V);
            v.insert(v.end(), {p.x, p.y, p.z, N.x, N.y, N.z});
        }
        idx.insert(idx.end(), {base, (unsigned short)(base + 1), (unsigned short)(base + 2), base,
                               (unsigned short)(base + 2), (unsigned short)(base + 3)});
    }
}

struct Instance {
    glm::mat4 m;
    glm::vec4 color;
};

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    int width = argc > 2 ? std::atoi(argv[2]) : 1280;
    int height = argc > 3 ? std::atoi(argv[3]) : 720;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* win = SDL_CreateWindow("plain boxes", SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_OPENGL);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!ctx) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    GLuint prog = glCreateProgram();
    glAttachShader(prog, compile(GL_VERTEX_SHADER, kVs));
    glAttachShader(prog, compile(GL_FRAGMENT_SHADER, kFs));
    glLinkProgram(prog);
    glUseProgram(prog);

    std::vector<float> verts;
    std::vector<unsigned short> idx;
    unitBox(verts, idx);
    GLuint vao, vbo, ibo, inst;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(float)), verts.data(),
                 GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, (void*)12);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &inst);
    glBindBuffer(GL_ARRAY_BUFFER, inst);
    for (int i = 0; i < 5; ++i) {
        glVertexAttribPointer(GLuint(2 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              (void*)(sizeof(float) * 4 * i));
        glVertexAttribDivisor(GLuint(2 + i), 1);
        glEnableVertexAttribArray(GLuint(2 + i));
    }

    // The same layout as the game's bench load.
    const glm::vec4 boxColors[4] = {{0.83f, 0.62f, 0.45f, 1},
                                    {0.7f, 0.38f, 0.26f, 1},
                                    {0.9f, 0.82f, 0.7f, 1},
                                    {0.55f, 0.5f, 0.45f, 1}};
    std::vector<Instance> statics;
    statics.push_back({glm::translate(glm::mat4(1), {-600, -0.52f, 0}) *
                           glm::scale(glm::mat4(1), {2400, 1, 2400}),
                       {0.86f, 0.72f, 0.52f, 1}});
    statics.push_back(
        {glm::translate(glm::mat4(1), {-600, -0.49f, 0}) * glm::scale(glm::mat4(1), {2400, 1, 16}),
         {0.2f, 0.2f, 0.22f, 1}});
    for (int i = 0; i < 300; ++i) {
        float side = i % 2 ? 1.0f : -1.0f;
        float x = 10.0f - float(i / 2) * 2.6f, z = side * (11.0f + float((i * 7) % 13));
        float s = 1.0f + float((i * 5) % 7) * 0.35f;
        glm::mat4 m = glm::translate(glm::mat4(1), {x, s * 0.5f, z}) *
                      glm::rotate(glm::mat4(1), glm::radians(float((i * 37) % 90)), {0, 1, 0}) *
                      glm::scale(glm::mat4(1), {s, s * (1.0f + float(i % 3)), s});
        statics.push_back({m, boxColors[i % 4]});
    }
    const float lanes[4] = {-6, -2, 2, 6};
    std::vector<Instance> all = statics;
    all.resize(statics.size() + 40);

    bool chase = argc > 4 && std::string(argv[4]) == "chase";
    glm::mat4 proj =
        glm::perspective(glm::radians(60.0f), float(width) / float(height), 0.3f, 1000.0f);
    glm::mat4 view = glm::rotate(glm::mat4(1), glm::radians(8.0f), {1, 0, 0}) *
                     glm::rotate(glm::mat4(1), glm::radians(-268.0f), {0, 1, 0}) *
                     glm::translate(glm::mat4(1), {-14, -3.2f, -3.5f});
    float fogSign = 1;  // view-space z of a point ahead: negative here, positive in the game
    if (chase) {
        // The game's own matrices for BikeLab's chase camera with the bike at its start (eye at
        // (4.7, 3.11, 2), pitched 20 degrees down, looking along -x). The game's view space looks
        // along +z, so ahead is positive z there.
        const float s = 0.34202f, c = 0.93969f;
        view = glm::mat4(0, -s, -c, 0, 0, c, -s, 0, 1, 0, 0, 0, -2.0f, -1.31557f, 5.47883f, 1);
        proj =
            glm::mat4(0.974279f, 0, 0, 0, 0, 1.732051f, 0, 0, 0, 0, 1.0004f, 1, 0, 0, -0.60012f, 0);
        fogSign = -1;
    }
    glm::mat4 vp = proj * view;
    glUniformMatrix4fv(glGetUniformLocation(prog, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniformMatrix4fv(glGetUniformLocation(prog, "uView"), 1, GL_FALSE, glm::value_ptr(view));
    glUniform1f(glGetUniformLocation(prog, "uFogSign"), fogSign);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    if (chase) glFrontFace(GL_CW);  // the game's projection mirrors the image, and so the winding
    glViewport(0, 0, width, height);
    glClearColor(0.55f, 0.7f, 0.9f, 1);

    std::vector<double> ms;
    ms.reserve(std::size_t(frames));
    auto last = std::chrono::steady_clock::now();
    for (int f = 0; f < frames + 60; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        float t = float(f) / 60.0f;
        for (int i = 0; i < 40; ++i) {
            float lane = lanes[i % 4];
            bool ahead = lane < 0;
            float x =
                5.0f - float(i / 4) * 38.0f - float(i % 4) * 9.0f - (ahead ? 14.0f : -16.0f) * t;
            x = std::fmod(x + 400.0f, 420.0f);
            if (x < 0) x += 420.0f;
            x -= 400.0f;
            all[statics.size() + std::size_t(i)] = {
                glm::translate(glm::mat4(1), {x, 0.8f, lane}) *
                    glm::scale(glm::mat4(1), {4.2f, 1.6f, 1.9f}),
                {0.75f, 0.16f, 0.12f, 1}};
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(Instance)), all.data(),
                     GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_SHORT, nullptr,
                                GLsizei(all.size()));
        SDL_GL_SwapWindow(win);
        // Under callgrind (bench/instructions) only the measured frames are counted.
        if (f == 59) CALLGRIND_ZERO_STATS;
        if (f == frames + 59) CALLGRIND_DUMP_STATS_AT("counted frames");
        auto now = std::chrono::steady_clock::now();
        if (f >= 60) ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    std::sort(ms.begin(), ms.end());
    double median = ms[ms.size() / 2];
    double p99 = ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * 0.99))];
    std::printf("{\"frames\": %zu, \"frame_ms_median\": %.3f, \"frame_ms_p99\": %.3f}\n", ms.size(),
                median, p99);
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
