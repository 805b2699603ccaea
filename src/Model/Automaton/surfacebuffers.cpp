#include "Model/Automaton/surfacebuffers.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <GL/gl.h>
#include <cstddef>
#include <mutex>
#include <utility>

namespace Model {
namespace Automaton {

namespace {

// Buffers freed while their context was not current, deleted when it next draws.
std::mutex waitingMutex;
std::vector<std::pair<QPointer<QOpenGLContext>, GLuint>> &waiting()
{
    static std::vector<std::pair<QPointer<QOpenGLContext>, GLuint>> list;
    return list;
}

bool serves(QOpenGLContext *owner, QOpenGLContext *current)
{
    return owner == current || QOpenGLContext::areSharing(owner, current);
}

void deleteWaiting(QOpenGLContext *current)
{
    std::vector<GLuint> ids;
    {
        std::lock_guard<std::mutex> lock(waitingMutex);
        auto &list = waiting();
        for (size_t i = 0; i < list.size();) {
            // A destroyed context took its buffers with it.
            if (list[i].first.isNull() || serves(list[i].first.data(), current)) {
                if (!list[i].first.isNull())
                    ids.push_back(list[i].second);
                list[i] = list.back();
                list.pop_back();
            } else {
                ++i;
            }
        }
    }
    if (!ids.empty())
        current->functions()->glDeleteBuffers(static_cast<GLsizei>(ids.size()), ids.data());
}

constexpr GLsizei stride = sizeof(SurfaceBuffers::Vertex);

const void *offsetOf(size_t bytes) { return reinterpret_cast<const void *>(bytes); }

} // namespace

SurfaceBuffers::~SurfaceBuffers()
{
    for (Buffer &buffer : parts)
        release(buffer);
}

bool SurfaceBuffers::usable()
{
    QOpenGLContext *current = QOpenGLContext::currentContext();
    if (!current || !current->functions()->hasOpenGLFeature(QOpenGLFunctions::Buffers))
        return false;
    if (ownerSeen && owner.isNull()) {
        // The context went, and its buffers with it.
        for (Buffer &buffer : parts)
            buffer = Buffer();
        ownerSeen = false;
    }
    if (!ownerSeen) {
        owner = current;
        ownerSeen = true;
    }
    if (!serves(owner.data(), current))
        return false;
    deleteWaiting(current);
    return true;
}

void SurfaceBuffers::invalidate()
{
    for (Buffer &buffer : parts)
        release(buffer);
}

void SurfaceBuffers::release(Buffer &buffer)
{
    if (buffer.id != 0 && !owner.isNull()) {
        QOpenGLContext *current = QOpenGLContext::currentContext();
        if (current && serves(owner.data(), current)) {
            current->functions()->glDeleteBuffers(1, &buffer.id);
        } else {
            std::lock_guard<std::mutex> lock(waitingMutex);
            waiting().emplace_back(owner, buffer.id);
        }
    }
    buffer = Buffer();
}

void SurfaceBuffers::fill(Part part, const std::vector<Vertex> &vertices)
{
    Buffer &buffer = parts[part];
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    if (buffer.id == 0)
        gl->glGenBuffers(1, &buffer.id);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer.id);
    // An empty part keeps a buffer all the same, so that it counts as filled.
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.empty() ? nullptr : vertices.data(), GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    buffer.vertices = vertices.size();
    buffer.filled = true;
    ++fillCount;
}

void SurfaceBuffers::bindArrays(const Buffer &buffer) const
{
    QOpenGLContext::currentContext()->functions()->glBindBuffer(GL_ARRAY_BUFFER, buffer.id);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, offsetOf(offsetof(Vertex, position)));
    glNormalPointer(GL_FLOAT, stride, offsetOf(offsetof(Vertex, normal)));
    glColorPointer(4, GL_FLOAT, stride, offsetOf(offsetof(Vertex, color)));
}

void SurfaceBuffers::unbindArrays()
{
    glPopClientAttrib();
    QOpenGLContext::currentContext()->functions()->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SurfaceBuffers::draw(Part part, unsigned int mode) const
{
    const Buffer &buffer = parts[part];
    if (buffer.vertices == 0)
        return;
    bindArrays(buffer);
    glDrawArrays(mode, 0, static_cast<GLsizei>(buffer.vertices));
    unbindArrays();
}

void SurfaceBuffers::drawIndexed(Part part, unsigned int mode, const std::vector<uint32_t> &indices) const
{
    const Buffer &buffer = parts[part];
    if (buffer.vertices == 0 || indices.empty())
        return;
    bindArrays(buffer);
    // The indices come from client memory, not from a bound index buffer.
    QOpenGLContext::currentContext()->functions()->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDrawElements(mode, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
    unbindArrays();
}

} // namespace Automaton
} // namespace Model
