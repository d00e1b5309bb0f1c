#pragma once

#include "edits/renumbering.h"
#include "ianimatable.h"
#include "iglrenderable.h"
#include "kxm.h"
#include "modeldrawing.h"
#include "previewscale.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// Other models drawn with the edited model, as the game assembles a unit: a turret on a
// connector of the body, tracks at the body's origin, a weapon on the turret's connector. Each
// has its origin on connector N of level L of what carries it (the edited model or another
// part) as that connector is drawn now (pose, preview and edits included), or at the carrier's
// origin; each is drawn with its own textures, on the edited model's animation clock and with
// its renderer. They are only drawn: no undo step and no announcement of the edited model
// sees them. They follow the edited model's renumbering (follow), so that an edit of its
// connectors or levels leaves each part on the connector it was on.
class Attachments : public IAnimatable, public IGLTexturedRenderable, public IGLShaderRenderable {
public:
    // Where an attachment sits: a level (from 0) and one of its connectors, or the origin, of
    // the edited model or of the part numbered carrier.
    struct Mount {
        int level = 0;
        int connector = 0;
        bool isAtOrigin = false;
        int carrier = kEditedModel;
    };
    static constexpr int kEditedModel = -1;

    explicit Attachments(const ModelDrawing& host);
    ~Attachments() override;
    Attachments(const Attachments&) = delete;
    Attachments& operator=(const Attachments&) = delete;

    // Adds the model at the mount and returns its number; textures maps slots to the image
    // files it is drawn with. A carrier is a part added before.
    int add(const KXM& model, const QString& fileName, Mount mount, const QMap<kxm_texture_type_t, QString>& textures);
    // Removes the part and every part it carries; the others keep their order. An index that
    // names no attachment is ignored.
    void remove(int index);
    void clear() { m_entries.clear(); }
    // Moves the part to another connector or the origin of the same carrier.
    void setMount(int index, Mount mount);
    // Renumbers the mounts of the parts on the edited model's connectors as the step renumbered
    // the connectors. A part whose connector the step removed is not placed from then on; it
    // comes back on the undo of that step (which adds the connector back), unless it was given
    // another mount meanwhile.
    struct Followed {
        // The parts that lost their connector, and those back on it.
        std::vector<int> lost;
        std::vector<int> restored;
    };
    Followed follow(const Renumbering& renumbering);
    // Whether the part's connector was removed (its mount then names the connector as it
    // was numbered before).
    bool isConnectorRemoved(int index) const { return m_entries.at(static_cast<std::size_t>(index))->removedBy.has_value(); }
    int count() const { return static_cast<int>(m_entries.size()); }
    QString fileName(int index) const { return m_entries.at(static_cast<std::size_t>(index))->fileName; }
    Mount mount(int index) const { return m_entries.at(static_cast<std::size_t>(index))->mount; }
    // Whether the attachment's carrier has its connector drawn now, and its carrier is placed.
    bool isMounted(int index) const { return placement(index).has_value(); }
    // Where the attachment's origin is drawn now, in the edited model's units; nothing while
    // it is not placed.
    std::optional<Vertex<float>> placement(int index) const;
    // Why the attachment is not placed, for people: levels numbered from 1, connectors from 0.
    QString whyNotPlaced(int index) const;
    const KXM& model(int index) const { return m_entries.at(static_cast<std::size_t>(index))->model; }
    // What the file that named the part held beyond what ORVA reads, to write back as it was.
    QJsonObject keptMembers(int index) const { return m_entries.at(static_cast<std::size_t>(index))->kept; }
    void setKeptMembers(int index, const QJsonObject& kept) { m_entries.at(static_cast<std::size_t>(index))->kept = kept; }
    const ModelDrawing& drawing(int index) const { return m_entries.at(static_cast<std::size_t>(index))->drawing; }
    // The box around the edited model and every part placed now, as drawn, in the view's
    // units: the scene of the whole unit. Parts carried by parts are placed by their carriers'
    // clocks as followClock last set them. False when nothing is drawn.
    bool drawnBounds(Vertex<float>& min, Vertex<float>& max) const;

    void setTextureManager(IGLTextureManager* manager) override;
    void setShaderManager(IGLShaderManager* manager) override;
    bool initShader(int type) override;
    bool bindShader(int type) override;
    void releaseShader(int type) override;

    // The clock is the edited model's: its ticks move every attachment as well, each set to it
    // as a frame is drawn, or at once by followClock.
    void followClock();
    void animate() override {}
    bool isAnimated() const override;
    void rewind() override {}

    void render() override;

private:
    struct Entry {
        Entry(const KXM& model_, const QString& fileName_, Mount mount_)
            : model(model_), fileName(fileName_), mount(mount_)
        {
        }
        KXM model;
        QString fileName;
        Mount mount;
        // The step that removed the connector of the mount.
        std::optional<Renumbering> removedBy;
        QJsonObject kept;
        PreviewScale noPreview;
        ModelDrawing drawing{model, noPreview};
    };

    const ModelDrawing& carrierOf(const Mount& mount) const;
    // The edited model's renderer, as the edited model's drawing uses it.
    void followRenderer(ModelDrawing& drawing) const;

    const ModelDrawing& m_host;
    std::vector<std::unique_ptr<Entry>> m_entries;
};
