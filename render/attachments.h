#pragma once

#include "ianimatable.h"
#include "iglrenderable.h"
#include "kxm.h"
#include "modeldrawing.h"
#include "previewscale.h"

#include <QMap>
#include <QString>

#include <memory>
#include <vector>

// Other models drawn on the connectors of the edited model, as the game mounts a turret on a
// body: each with its origin on connector N of level L as that connector is drawn now (the
// edited model's pose, preview and edits included), with its own textures, on the edited
// model's animation clock and with its renderer. They are only drawn: no file, no undo step
// and no announcement of the edited model sees them.
class Attachments : public IAnimatable, public IGLTexturedRenderable, public IGLShaderRenderable {
public:
    // Where an attachment sits: a level of the edited model (from 0) and one of its connectors.
    struct Mount {
        int level = 0;
        int connector = 0;
    };

    explicit Attachments(const ModelDrawing& host);
    ~Attachments() override;
    Attachments(const Attachments&) = delete;
    Attachments& operator=(const Attachments&) = delete;

    // Adds the model at the mount; textures maps slots to the image files it is drawn with.
    void add(const KXM& model, const QString& fileName, Mount mount, const QMap<kxm_texture_type_t, QString>& textures);
    // No range check beyond ignoring an index that names no attachment.
    void remove(int index);
    int count() const { return static_cast<int>(m_entries.size()); }
    QString fileName(int index) const { return m_entries.at(static_cast<std::size_t>(index))->fileName; }
    Mount mount(int index) const { return m_entries.at(static_cast<std::size_t>(index))->mount; }
    // Whether the edited model has the attachment's connector drawn now.
    bool isMounted(int index) const;
    const ModelDrawing& drawing(int index) const { return m_entries.at(static_cast<std::size_t>(index))->drawing; }

    void setTextureManager(IGLTextureManager* manager) override;
    void setShaderManager(IGLShaderManager* manager) override;
    bool initShader(int type) override;
    bool bindShader(int type) override;
    void releaseShader(int type) override;

    // The clock is the edited model's: its ticks move every attachment as well.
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
        PreviewScale noPreview;
        ModelDrawing drawing{model, noPreview};
    };

    // The edited model's renderer, as the edited model's drawing uses it.
    void followRenderer(ModelDrawing& drawing) const;

    const ModelDrawing& m_host;
    std::vector<std::unique_ptr<Entry>> m_entries;
};
