/*
 * Wraps the KXM container for the editor: changes go through to the base class, then the drawing's
 * buffers are marked stale and signals tell the listeners. Edits that can be undone run through
 * applyEdit() and revertChange(), which share finishChange(). The scale preview lives apart from
 * the vertices and reaches them only in applyTransformations(), while saving and converting apply
 * it to a temporary copy. The triangle selection is held by the drawing and is trimmed to the
 * model whenever a change is announced.
 */
#include "qkxm.h"

#include "loadcheck.h"
#include "pie/piemodel.h"
#include "shadertype.h"

#include <iostream>

QKXM::QKXM(QObject* parent) : QObject(parent)
{
    // On the announcement, not on each change: a list put back mesh by mesh with the signals
    // blocked (an undo) keeps the selection it is announced with.
    const auto keepSelection = [this] { setSelection(keptSelection(selection(), *this)); };
    // Slots run in the order they were connected, so listeners that connect later find the
    // selection already adjusted.
    connect(this, &QKXM::meshCountChanged, this, keepSelection);
    connect(this, &QKXM::modelEdited, this, keepSelection);
}

void QKXM::setSelection(const TriangleSelection& selection)
{
    if (selection == m_drawing.selection())
        return;
    m_drawing.setSelection(selection);
    emit selectionChanged();
}

QKXM::~QKXM()
{
    clear();
}

QKXM& QKXM::operator=(const KXM& other)
{
    // Copied first: other may be this model's own container.
    KXM copy(other);
    // clear() also drops the textures and the preview and announces an empty mesh list, so
    // listeners hear of two lists: the empty one, then the new one.
    clear();
    KXM::operator=(std::move(copy));
    m_drawing.markStale();
    announceMeshes();
    return *this;
}

// Like reverseWindings() and scale(), this only marks the drawing stale and emits nothing; a
// caller that needs listeners told must see to it.
void QKXM::mirror(int axis, int meshIndex)
{
    KXM::mirror(axis, meshIndex);
    m_drawing.markStale();
}

void QKXM::reverseWindings(int meshIndex)
{
    KXM::reverseWindings(meshIndex);
    m_drawing.markStale();
}

void QKXM::scale(float x, float y, float z, int meshIndex)
{
    KXM::scale(x, y, z, meshIndex);
    m_drawing.markStale();
}

void QKXM::removeMesh(int index)
{
    KXM::removeMesh(index);
    m_drawing.markStale();
    announceMeshes();
}

void QKXM::addMesh(const Mesh& mesh)
{
    KXM::addMesh(mesh);
    m_drawing.markStale();
    announceMeshes();
}

void QKXM::clear()
{
    KXM::clear();
    m_drawing.markStale();
    unloadTextures();
    m_preview.reset();
    // reset() keeps the chosen mesh, so it is set back to -1 (every mesh) here; otherwise the next
    // model's preview would act on the old index.
    m_preview.setMesh(-1);
    announceMeshes();
}

// An edit that is not done marks nothing stale and emits nothing, so it must leave the model as it
// was.
EditResult QKXM::applyEdit(const std::function<EditResult(KXM&)>& edit)
{
    EditResult result = edit(*this);
    if (result.isDone())
        finishChange(result.change);
    return result;
}

ModelChange QKXM::revertChange(const ModelChange& change)
{
    // The :: picks the free function, which this member hides. What it returns undoes the revert
    // in turn, so passing it back here redoes the change.
    ModelChange replaced = ::revertChange(*this, change);
    finishChange(replaced);
    return replaced;
}

// The order matters: the buffers are stale before any listener can ask for a redraw, and
// renumbered goes out before the mesh list so that holders of old indices can translate them
// first.
void QKXM::finishChange(const ModelChange& change)
{
    m_drawing.markStale();
    if (!change.renumbering.isEmpty())
        emit renumbered(change.renumbering);
    if (change.changesMeshList())
        announceMeshes();
    emit modelEdited();
}

void QKXM::announceMeshes()
{
    QStringList names;
    for (const Mesh& mesh : meshes)
        names << QString::fromLatin1(mesh.getName().c_str());
    emit meshCountChanged(meshCount(), names);
}

void QKXM::applyPendingTransformTo(KXM& other) const
{
    if (!m_preview.isPending())
        return;
    const Vertex<float> factors = m_preview.factors();
    other.scale(factors.x, factors.y, factors.z, m_preview.mesh());
}

// The exporter sees the model itself when no preview is pending, which saves a copy. Otherwise it
// gets a scaled plain KXM, so the scaling emits no signals and leaves this model alone. Both
// returns must have the same type for auto to be deduced.
template <typename Exporter>
auto QKXM::withPreviewApplied(Exporter exporter) const
{
    if (!m_preview.isPending())
        return exporter(model());
    KXM copy(model());
    applyPendingTransformTo(copy);
    return exporter(static_cast<const KXM&>(copy));
}

// Runs after the base class has already read into this model, so a failure ends with an empty
// model, not the earlier one. A failed check is recognised below by its problem text, which must
// therefore not be empty.
bool QKXM::finishImport(bool imported, const char* operation)
{
    m_drawing.markStale();
    std::string problem;
    if (imported && !checkLoadedModel(*this, problem))
        std::cerr << "QKXM::" << operation << " - " << problem;
    if (!imported || !problem.empty()) {
        clear();
        return false;
    }
    announceMeshes();
    return true;
}

bool QKXM::importFromOBJ(std::istream& in)
{
    return finishImport(KXM::importFromOBJ(in), "importFromOBJ");
}

bool QKXM::importFrom3ds(const std::string& path)
{
    return finishImport(KXM::importFrom3ds(path), "importFrom3ds");
}

Pie3Model QKXM::toPie3Model() const
{
    // Qualified: exported may be this model, whose virtual conversion is this function.
    return withPreviewApplied([](const KXM& exported) { return exported.KXM::toPie3Model(); });
}

SaveResult QKXM::saveAs(const QString& fileName, ModelFileType type, const SaveOptions& options) const
{
    return withPreviewApplied(
        [&fileName, type, &options](const KXM& exported) { return saveModelFile(fileName, type, exported, {}, options); });
}

// No markStale() is needed: the drawing multiplies the preview onto the model-view matrix, and its
// buffers hold unscaled vertices.
void QKXM::setPreviewScale(PreviewScale::Axis axis, GLfloat factor)
{
    m_preview.set(axis, factor);
}

void QKXM::slotMirrorAxis(int axis)
{
    mirror(axis, m_preview.mesh());
}

// The preview's mesh doubles as the active mesh: mirroring and scaling act on it, and -1 means
// every mesh.
void QKXM::setActiveMesh(int mesh)
{
    m_preview.setMesh(mesh);
}

void QKXM::applyTransformations()
{
    // With a uniform factor of 2 and an X factor of 0.5 the vertices are scaled by (1, 2, 2). The
    // reset afterwards keeps the drawing from applying the factors a second time.
    const Vertex<float> factors = m_preview.factors();
    scale(factors.x, factors.y, factors.z, m_preview.mesh());
    m_preview.reset();
}

// Slots with an empty name are left out, so a caller can look for a file for each entry.
QMap<kxm_texture_type_t, QString> textureNames(const KXM& model)
{
    QMap<kxm_texture_type_t, QString> names;
    for (const auto& [slot, name] : model.getTextures()) {
        if (!name.empty())
            names.insert(slot, QString::fromLatin1(name.c_str()));
    }
    return names;
}

void QKXM::getTextureNames(QMap<kxm_texture_type_t, QString>& names) const
{
    names = textureNames(*this);
}

QString QKXM::shaderTypeName(int type)
{
    switch (type) {
    case SHADER_FIXED_PIPELINE:
        return tr("Fixed pipeline");
    case SHADER_PIE3:
        return tr("PIE3 shader");
    case SHADER_PIE3_EXTERNAL:
        return tr("PIE3 shader (external)");
    }
    return tr("Unknown!");
}

