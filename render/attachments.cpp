/*
 * Draws further models at the connectors of a host drawing. Adding one builds its entry, hands it
 * the managers held at that moment and loads its textures; managers set later are passed on to
 * every entry. Each render asks the host where the connector is, copies the host's renderer and
 * clock to the entry's drawing and draws it under a translated matrix. The host is held by
 * reference, so it must outlive its use here.
 */
#include "attachments.h"

#include "iglshadermanager.h"
#include "shadertype.h"

#include <qopengl.h>

Attachments::Attachments(const ModelDrawing& host) : m_host(host) {}

// Each drawing gives its textures back to the manager as it goes.
Attachments::~Attachments() = default;

void Attachments::add(const KXM& model, const QString& fileName, Mount mount,
                      const QMap<kxm_texture_type_t, QString>& textures)
{
    // Held by pointer, so that the entry, whose drawing is built from its own model and noPreview
    // members, keeps its address when the vector grows or closes a gap.
    auto entry = std::make_unique<Entry>(model, fileName, mount);
    // The managers go in before the textures, since a textured drawable without a manager gets
    // only zero textures.
    entry->drawing.setTextureManager(textureManager);
    entry->drawing.setShaderManager(shaderManager);
    for (auto it = textures.cbegin(); it != textures.cend(); ++it)
        entry->drawing.loadTexture(it.key(), it.value());
    m_entries.push_back(std::move(entry));
}

void Attachments::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    // Attachments after this one move down by one index.
    m_entries.erase(m_entries.begin() + index);
}

bool Attachments::isMounted(int index) const
{
    // Unlike remove, this needs a valid index: the at call inside mount throws std::out_of_range
    // otherwise.
    const Mount at = mount(index);
    return m_host.drawnConnector(at.level, at.connector).has_value();
}

void Attachments::setTextureManager(IGLTextureManager* manager)
{
    IGLTexturedRenderable::setTextureManager(manager);
    for (const auto& entry : m_entries)
        entry->drawing.setTextureManager(manager);
}

void Attachments::setShaderManager(IGLShaderManager* manager)
{
    IGLShaderRenderable::setShaderManager(manager);
    for (const auto& entry : m_entries)
        entry->drawing.setShaderManager(manager);
}

bool Attachments::initShader(int type)
{
    bool prepared = true;
    // initShader stands to the left of && so that every drawing is prepared even after one has
    // failed.
    for (const auto& entry : m_entries)
        prepared = entry->drawing.initShader(type) && prepared;
    return prepared;
}

bool Attachments::bindShader(int type)
{
    // Each drawing binds its own program state while it draws.
    return shaderManager && shaderManager->getShader(type);
}

void Attachments::releaseShader(int type)
{
    for (const auto& entry : m_entries)
        entry->drawing.releaseShader(type);
}

bool Attachments::isAnimated() const
{
    for (const auto& entry : m_entries)
        if (entry->drawing.isAnimated())
            return true;
    return false;
}

void Attachments::followRenderer(ModelDrawing& drawing) const
{
    const int type = m_host.getActiveShader();
    if (drawing.getActiveShader() == type)
        return;
    // A drawing that cannot take the host's shader falls back to the fixed pipeline.
    if (type == SHADER_FIXED_PIPELINE || !drawing.setActiveShader(type))
        drawing.useFixedPipeline();
}

void Attachments::render()
{
    for (const auto& entry : m_entries) {
        const std::optional<Vertex<float>> at = m_host.drawnConnector(entry->mount.level, entry->mount.connector);
        if (!at)
            continue;
        followRenderer(entry->drawing);
        entry->drawing.setElapsedMs(m_host.elapsedMs());
        // Connector positions are in model units, the translation in view units.
        const float toView = 1.0f / ModelDrawing::kModelUnitsPerViewUnit;
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(at->x * toView, at->y * toView, at->z * toView);
        entry->drawing.render();
        // Pops the stack of the current matrix mode, so the drawing must leave that mode at
        // GL_MODELVIEW.
        glPopMatrix();
    }
}
