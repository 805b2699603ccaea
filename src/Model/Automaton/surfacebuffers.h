#pragma once

#include <QPointer>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class QOpenGLContext;

namespace Model {
namespace Automaton {

// A painter's surfaces as vertex buffers on the GPU, so that a frame that only turns the
// view draws each list with one call instead of sending every vertex again. The buffers
// belong to the GL context they were made in (or contexts sharing with it); in any other
// context usable() is false and the painter draws the old way. Each part is filled once
// and kept until invalidate(): the painter calls it whenever the faces or their colours
// change.
//
// Buffers freed while their context is not current are deleted the next time that
// context draws; a destroyed context takes its buffers with it.
class SurfaceBuffers
{
public:
    // Position, normal and colour of one vertex, as the fixed-function arrays read them.
    struct Vertex
    {
        float position[3];
        float normal[3];
        float color[4];
    };
    enum Part {
        OpaqueQuads,      // opaque faces drawn as quads
        OpaqueTriangles,  // octree fans, marching-cubes triangles
        Outlines,         // face outlines, drawn as line quads
        TranslucentQuads, // drawn in an order given at each frame
        Masks,            // mask overlays
        partCount
    };

    SurfaceBuffers() = default;
    ~SurfaceBuffers();
    SurfaceBuffers(const SurfaceBuffers &) = delete;
    SurfaceBuffers &operator=(const SurfaceBuffers &) = delete;

    // Whether the buffers can serve the current context: it has vertex buffers and is the
    // one they were made in, shares with it, or none was made yet. Frees what waits for
    // deletion in it. A context other than the owner that shares nothing gets false.
    bool usable();
    // Drops every part's contents (the GPU memory with them, where possible now).
    void invalidate();
    bool holds(Part part) const { return parts[part].filled; }
    // Replaces a part's contents; usable() must have been true in this frame.
    void fill(Part part, const std::vector<Vertex> &vertices);
    // Draws a whole part, or the vertices of `indices`, as `mode` (GL_QUADS, ...).
    void draw(Part part, unsigned int mode) const;
    void drawIndexed(Part part, unsigned int mode, const std::vector<uint32_t> &indices) const;
    // How many times a part was filled since the painter was made: what a frame that only
    // turns the view must not change.
    size_t fills() const { return fillCount; }

private:
    struct Buffer
    {
        unsigned int id = 0;
        size_t vertices = 0;
        bool filled = false;
    };
    void release(Buffer &buffer);
    void bindArrays(const Buffer &buffer) const;
    static void unbindArrays();

    QPointer<QOpenGLContext> owner;
    bool ownerSeen = false;
    std::array<Buffer, partCount> parts{};
    size_t fillCount = 0;
};

} // namespace Automaton
} // namespace Model
