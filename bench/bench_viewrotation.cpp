// Turning the view of a 512 x 512 x 256 cell volume, drawn off-screen through OpenGL at
// 1024 x 768. Needs a display: run under xvfb-run, where Mesa's software renderer
// (llvmpipe) stands for a machine without a graphics card.
//
// The scene: silicon up to height 96 with trenches 32 cells wide every 64 cells, 8 cells
// of oxide over the ridges, photoresist islands on the oxide, and a top mask of the same
// pattern shown over the volume; direct cubic faces, as the view shows after a process
// step. Each iteration turns the view by 3 degrees about z and draws one frame, finished
// with glFinish: what the view does for every mouse move while the user rotates.
//
// buffered 1: the surfaces are on the GPU (the view's own context). buffered 0: the same
// painter drawn in a context that shares nothing with the one its buffers were made in,
// so every vertex is sent at every frame, as every frame was drawn before the buffers.
// faces counts the quads drawn.

#include "benchcommon.h"

#include "Model/Automaton/totalvolume.h"

#include <QGuiApplication>
#include <QMatrix4x4>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <QThread>
#include <QThreadPool>
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

using Model::Automaton::TotalVolume;

constexpr uint32_t sizeX = 512, sizeY = 512, sizeZ = 256;
constexpr int width = 1024, height = 768;

bool trench(uint32_t x) { return x % 64 >= 32; }

std::shared_ptr<TotalVolume> scene()
{
    auto volume = std::make_shared<TotalVolume>(sizeX, sizeY, sizeZ, 1.0f, 1.0f, 1.0f, Util::Vector3D());
    {
        Model::Automaton::VoxelLock cells(*volume);
        for (uint32_t x = 0; x < sizeX; ++x)
            for (uint32_t y = 0; y < sizeY; ++y)
                for (uint32_t z = 0; z < 112; ++z) {
                    uint32_t id = 0;
                    if (z < 64 || (z < 96 && !trench(x)))
                        id = 1; // silicon
                    else if (z < 104 && !trench(x))
                        id = 3; // oxide
                    else if (z < 112 && !trench(x) && y % 64 < 32)
                        id = 11; // resist
                    cells[volume->index(x, y, z)].setMaterialId(id);
                }
    }
    std::vector<bool> mask(size_t(sizeX) * sizeY);
    for (uint32_t x = 0; x < sizeX; ++x)
        for (uint32_t y = 0; y < sizeY; ++y)
            mask[size_t(x) * sizeY + y] = !trench(x);
    volume->setTopMask(mask, sizeX, sizeY);
    volume->getPainter()->regenerate();
    return volume;
}

struct OffscreenTarget
{
    QOpenGLContext context;
    QOffscreenSurface surface;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;

    bool make()
    {
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
        format.setDepthBufferSize(24);
        context.setFormat(format);
        if (!context.create())
            return false;
        surface.setFormat(context.format());
        surface.create();
        if (!context.makeCurrent(&surface))
            return false;
        QOpenGLFramebufferObjectFormat fboFormat;
        fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        fbo = std::make_unique<QOpenGLFramebufferObject>(QSize(width, height), fboFormat);
        return fbo->isValid() && fbo->bind();
    }
};

// The whole volume, tilted by -60 degrees about x and turned by `angle` about z, lit by
// one lamp, as the view sets it up.
void setUpView(float angle)
{
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    const double diagonal = std::sqrt(double(sizeX * sizeX + sizeY * sizeY + sizeZ * sizeZ));
    const double zoom = 0.9 * std::min(width, height) / diagonal;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-width / (2 * zoom), width / (2 * zoom), -height / (2 * zoom), height / (2 * zoom), -2 * diagonal,
            2 * diagonal);
    QMatrix4x4 view;
    view.rotate(-60.0f, 1.0f, 0.0f, 0.0f);
    view.rotate(angle, 0.0f, 0.0f, 1.0f);
    view.translate(-0.5f * sizeX, -0.5f * sizeY, -0.5f * sizeZ);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.constData());
}

void rotate(benchmark::State &state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    const bool buffered = state.range(0) != 0;
    OffscreenTarget other;
    OffscreenTarget target;
    const auto volume = scene();
    if (!other.make()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    // Unbuffered: the buffers go to another context first, which stays alive.
    if (!buffered)
        volume->draw(true, false, Util::Vector3D(0, -300, 300));
    if (!target.make()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    float angle = 30.0f;
    // The first frame sends the buffers; the benchmark times the frames after it.
    setUpView(angle);
    volume->draw(true, false, Util::Vector3D(0, -300, 300));
    glFinish();
    const size_t fills = volume->getPainter()->bufferFills();
    for (auto _ : state) {
        angle += 3.0f;
        setUpView(angle);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        volume->draw(true, false, Util::Vector3D(0, -300, 300));
        glFinish();
    }
    if (volume->getPainter()->bufferFills() != fills)
        state.SkipWithError("turning the view sent the surfaces again");
    state.counters["faces"] = static_cast<double>(volume->getPainter()->getOpaqueFaces().size());
}
BENCHMARK(rotate)
    ->ArgNames({"buffered"})
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    const BenchCommon::TemporaryHome home;
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
