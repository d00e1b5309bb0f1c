/*
 * Keeps the parts mounted on an edited model and draws them at their connectors. Parts form a tree
 * stored as a flat list in which a carrier stands before what it carries; add, remove and setMount
 * keep that order, and the recursion in placement ends because of it. Placements are computed anew
 * on each request from what the carriers draw now, so nothing has to be updated when a pose
 * changes. Edits of the model reach the mounts through follow, and a frame sets the clocks before
 * it asks for placements.
 */
#include "attachments.h"

#include "geometry.h"
#include "iglshadermanager.h"
#include "shadertype.h"

#include <QCoreApplication>
#include <qopengl.h>

#include <algorithm>
#include <cassert>

// The host is held by reference and must outlive this object.
Attachments::Attachments(const ModelDrawing& host) : m_host(host) {}

// Each drawing gives its textures back to the manager as it goes.
Attachments::~Attachments() = default;

// The part goes to the end of the list, so the numbers of the parts before it stay valid.
int Attachments::add(const KXM& model, const QString& fileName, Mount mount,
                     const QMap<kxm_texture_type_t, QString>& textures)
{
    // The carrier must already be in the list, which gives the order that remove and placement
    // rely on.
    assert(mount.carrier >= kEditedModel && mount.carrier < count());
    auto entry = std::make_unique<Entry>(model, fileName, mount);
    // The managers are set before the textures are loaded through the drawing.
    entry->drawing.setTextureManager(textureManager);
    entry->drawing.setShaderManager(shaderManager);
    for (auto it = textures.cbegin(); it != textures.cend(); ++it)
        entry->drawing.loadTexture(it.key(), it.value());
    m_entries.push_back(std::move(entry));
    return count() - 1;
}

void Attachments::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    // A carrier comes before the parts it carries, so one pass finds every part below it.
    std::vector<int> newIndex(m_entries.size(), kEditedModel);
    std::vector<std::unique_ptr<Entry>> kept;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const int carrier = m_entries[i]->mount.carrier;
        const bool isGone = static_cast<int>(i) == index ||
                            (carrier != kEditedModel && newIndex[static_cast<std::size_t>(carrier)] == kEditedModel);
        if (isGone)
            continue;
        if (carrier != kEditedModel)
            m_entries[i]->mount.carrier = newIndex[static_cast<std::size_t>(carrier)];
        newIndex[i] = static_cast<int>(kept.size());
        kept.push_back(std::move(m_entries[i]));
    }
    m_entries = std::move(kept);
}

// The carrier in the given mount is ignored, as a free choice could break the order of the list or
// close a loop. Forgetting the removal places the part again and keeps a later undo from treating
// it as lost.
void Attachments::setMount(int index, Mount mount)
{
    Entry& entry = *m_entries.at(static_cast<std::size_t>(index));
    mount.carrier = entry.mount.carrier;
    entry.mount = mount;
    entry.removedBy.reset();
}

Attachments::Followed Attachments::follow(const Renumbering& renumbering)
{
    Followed followed;
    const std::vector<ConnectorPlace> added = renumbering.addedConnectors();
    for (int i = 0; i < count(); ++i) {
        Entry& entry = *m_entries[static_cast<std::size_t>(i)];
        // Parts carried by parts stay: only the edited model is edited.
        if (entry.mount.carrier != kEditedModel || entry.mount.isAtOrigin)
            continue;
        // Taken from the mount before it changes, as the step maps old numbers to new ones.
        const ConnectorPlace place{entry.mount.level, entry.mount.connector};
        if (entry.removedBy) {
            // The steps after the removal are undone before the removal is: its mount is
            // numbered as the undo numbers it.
            if (renumbering.isSameStep(*entry.removedBy) && std::find(added.begin(), added.end(), place) != added.end()) {
                entry.removedBy.reset();
                followed.restored.push_back(i);
            }
            // While its connector is gone the mount is not renumbered, so it still holds the
            // numbers from before the removal, the ones the undo is compared with.
            continue;
        }
        const std::optional<ConnectorPlace> now = renumbering.connector(place);
        if (!now) {
            // The mount stays as it was and the step is stored beside it; from here on placement
            // returns nothing for the part.
            entry.removedBy = renumbering;
            followed.lost.push_back(i);
            continue;
        }
        entry.mount.level = now->level;
        entry.mount.connector = now->connector;
    }
    return followed;
}

const ModelDrawing& Attachments::carrierOf(const Mount& mount) const
{
    return mount.carrier == kEditedModel ? m_host : m_entries.at(static_cast<std::size_t>(mount.carrier))->drawing;
}

// Adds up the connector positions along the chain of carriers, in model units. A turret at (0, 2,
// 0) with a weapon on its connector (0, 1, 1) puts the weapon at (0, 3, 1). One unplaced carrier
// leaves everything above it unplaced.
std::optional<Vertex<float>> Attachments::placement(int index) const
{
    const Mount at = mount(index);
    if (isConnectorRemoved(index))
        return std::nullopt;
    Vertex<float> base{0.0f, 0.0f, 0.0f};
    if (at.carrier != kEditedModel) {
        const std::optional<Vertex<float>> carrier = placement(at.carrier);
        if (!carrier)
            return std::nullopt;
        base = *carrier;
    }
    // A carrier without meshes (no model open) has no origin to stand on, as it has no connectors.
    if (at.isAtOrigin)
        return carrierOf(at).model().meshCount() > 0 ? std::optional<Vertex<float>>(base) : std::nullopt;
    const std::optional<Vertex<float>> connector = carrierOf(at).drawnConnector(at.level, at.connector);
    if (!connector)
        return std::nullopt;
    return Vertex<float>{base.x + connector->x, base.y + connector->y, base.z + connector->z};
}

// The boxes of the drawings are in view units but placements are in model units, hence the scaling
// of the offset. Parts are moved and not turned, so the two moved corners describe the whole box.
bool Attachments::drawnBounds(Vertex<float>& min, Vertex<float>& max) const
{
    bool found = m_host.drawnBounds(min, max);
    const float toView = 1.0f / ModelDrawing::kModelUnitsPerViewUnit;
    for (int i = 0; i < count(); ++i) {
        const std::optional<Vertex<float>> at = placement(i);
        Vertex<float> partMin{};
        Vertex<float> partMax{};
        if (!at || !drawing(i).drawnBounds(partMin, partMax))
            continue;
        const Vertex<float> offset{at->x * toView, at->y * toView, at->z * toView};
        growBox(Vertex<float>{partMin.x + offset.x, partMin.y + offset.y, partMin.z + offset.z}, min, max, found);
        growBox(Vertex<float>{partMax.x + offset.x, partMax.y + offset.y, partMax.z + offset.z}, min, max, found);
    }
    return found;
}

// Meant for a part that isMounted reports as not placed. The tests go from the general cause to
// the special one, and the last text is what remains when the level and the connector both exist;
// a part on a drawn connector would get it too.
QString Attachments::whyNotPlaced(int index) const
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("Attachments", text); };
    const Mount at = mount(index);
    if (isConnectorRemoved(index))
        return tr("its connector was removed");
    // Comes before the carrier's model is looked at, since a missing connector further down is the
    // real cause.
    if (at.carrier != kEditedModel && !isMounted(at.carrier))
        return tr("the part it sits on is not placed");
    const KXM& host = at.carrier == kEditedModel ? m_host.model() : model(at.carrier);
    if (host.meshCount() == 0)
        return tr("no model is open");
    if (at.isAtOrigin)
        return QString();
    if (at.level >= host.meshCount())
        return tr("the model has no level %1").arg(at.level + 1);
    const std::size_t connectors = host.getMesh(at.level).connectorCount();
    if (connectors == 0)
        return tr("level %1 has no connectors").arg(at.level + 1);
    if (static_cast<std::size_t>(at.connector) >= connectors)
        return tr("level %1 has no connector %2").arg(at.level + 1).arg(at.connector);
    return tr("level %1 is not shown now").arg(at.level + 1);
}

// Covers the parts already in the list; those added later get the manager in add.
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
    // initShader stands left of && so that it runs for the remaining drawings even after one has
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

// Switches only when the types differ, so that an unchanged renderer costs nothing per frame. A
// part that cannot take the host's shader is drawn with the fixed pipeline instead of not at all.
void Attachments::followRenderer(ModelDrawing& drawing) const
{
    const int type = m_host.getActiveShader();
    if (drawing.getActiveShader() == type)
        return;
    if (type == SHADER_FIXED_PIPELINE || !drawing.setActiveShader(type))
        drawing.useFixedPipeline();
}

void Attachments::followClock()
{
    for (const auto& entry : m_entries)
        entry->drawing.setElapsedMs(m_host.elapsedMs());
}

void Attachments::render()
{
    // Every clock first: a part's connector is where its carrier's clock puts it on this frame.
    followClock();
    for (int i = 0; i < count(); ++i) {
        Entry* entry = m_entries[static_cast<std::size_t>(i)].get();
        // Asked for on each frame, as a moving carrier moves its connectors. A part without a
        // place is skipped and stays in the list.
        const std::optional<Vertex<float>> at = placement(i);
        if (!at)
            continue;
        followRenderer(entry->drawing);
        const float toView = 1.0f / ModelDrawing::kModelUnitsPerViewUnit;
        glMatrixMode(GL_MODELVIEW);
        // Placement already holds the whole chain of carriers, so the matrix is restored after
        // each part and offsets do not pile up. The pop acts on the current matrix mode, so the
        // drawing has to leave GL_MODELVIEW set.
        glPushMatrix();
        glTranslatef(at->x * toView, at->y * toView, at->z * toView);
        entry->drawing.render();
        glPopMatrix();
    }
}
