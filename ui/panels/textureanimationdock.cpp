/*
 * Lists the texture animations of one mesh and turns the fields and buttons into edits of them.
 * Refreshing runs down a chain: showModel fills the mesh box, showAnimations the table, showChosen
 * the fields, and updateButtons ends it; a choice by the user enters the chain at its own step. A
 * table row is an index into the list that textureAnimationsOf works out from the mesh whenever it
 * is needed, so table and mesh must agree when a row is used. Edits go through the editor with
 * their values copied into the lambda.
 */
#include "panels/textureanimationdock.h"

#include "panels/newtextureanimationdialog.h"
#include "edits/textureanimationedits.h"
#include "modeleditor.h"
#include "panels/textureanimationfields.h"
#include "qkxm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// "64 x 32 px (0.25 x 0.125)", or the fractions alone without a page.
QString frameSizeText(const TextureAnimation& numbers, const QSize& page)
{
    const QString fractions =
        TextureAnimationDock::tr("%1 \u00d7 %2").arg(static_cast<double>(numbers.frameWidth)).arg(static_cast<double>(numbers.frameHeight));
    // Without a valid page there are no pixels to convert to.
    if (!page.isValid())
        return fractions;
    // The fractions are scaled by the page: at 256 x 256 pixels, 0.25 gives 64 and 0.125 gives 32.
    return TextureAnimationDock::tr("%1 \u00d7 %2 px (%3)")
        .arg(static_cast<double>(numbers.frameWidth) * page.width())
        .arg(static_cast<double>(numbers.frameHeight) * page.height())
        .arg(fractions);
}

// A first guess at a frame: as large as the triangles' extent on the page.
TextureAnimation guessedNumbers(const Mesh& mesh, const std::vector<int>& triangles)
{
    // The bounds start the wrong way round, so the first coordinate between 0 and 1 replaces both.
    float minU = 1.0f, minV = 1.0f, maxU = 0.0f, maxV = 0.0f;
    // Needs a mesh with at least one texture array; front on an empty list is undefined.
    const Mesh::TextureArray& uvs = mesh.getTextureArrays().front();
    for (const int t : triangles) {
        const TriangleIndices& corners = mesh.getIndices()[static_cast<std::size_t>(t)];
        for (const std::uint16_t vertex : {corners.a, corners.b, corners.c}) {
            minU = std::min(minU, uvs[vertex].u);
            maxU = std::max(maxU, uvs[vertex].u);
            minV = std::min(minV, uvs[vertex].v);
            maxV = std::max(maxV, uvs[vertex].v);
        }
    }
    // With no triangles the bounds are still reversed and 0 - 1 is clamped to 0; an extent wider
    // than the page becomes 1. Coordinates from 0.25 to 0.75 give 0.5.
    const auto extent = [](float low, float high) { return std::clamp(high - low, 0.0f, 1.0f); };
    // Two frames at rate 1 are only a start for the user to change in the dialog.
    return {2, 1, extent(minU, maxU), extent(minV, maxV)};
}

} // namespace

TextureAnimationDock::TextureAnimationDock(ModelEditor& editor, QWidget* parent)
    : QDockWidget(tr("Texture Animation"), parent),
      m_editor(editor),
      m_model(&editor.model()),
      m_meshes(new QComboBox),
      m_table(new QTableWidget(0, 4)),
      m_page(new QLabel),
      m_new(new QPushButton(tr("&New from Selection..."))),
      m_add(new QPushButton(tr("&Add Selection"))),
      m_takeOut(new QPushButton(tr("&Take Selection Out"))),
      m_remove(new QPushButton(tr("Re&move"))),
      m_select(new QPushButton(tr("&Select Its Triangles")))
{
    setObjectName(QStringLiteral("textureAnimationDock"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    m_meshes->setObjectName(QStringLiteral("animationMeshBox"));
    auto* meshLabel = new QLabel(tr("M&esh:"));
    meshLabel->setBuddy(m_meshes);
    auto* meshRow = new QHBoxLayout;
    meshRow->addWidget(meshLabel);
    meshRow->addWidget(m_meshes, 1);
    layout->addLayout(meshRow);

    m_table->setObjectName(QStringLiteral("animationTable"));
    m_table->setHorizontalHeaderLabels({tr("Triangles"), tr("Frames"), tr("Rate"), tr("Frame size")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The table is for choosing only; the numbers are changed in the fields below it.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 1);

    m_page->setObjectName(QStringLiteral("animationPageLabel"));
    m_page->setWordWrap(true);
    layout->addWidget(m_page);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    m_fields = new TextureAnimationFields(grid, 0, this);

    auto* buttons = new QGridLayout;
    const struct {
        QPushButton* button;
        const char* name;
    } named[] = {{m_new, "pbNewAnimation"},       {m_add, "pbAddToAnimation"},    {m_takeOut, "pbTakeOutOfAnimation"},
                 {m_remove, "pbRemoveAnimation"}, {m_select, "pbSelectAnimation"}};
    int place = 0;
    for (const auto& [button, name] : named) {
        button->setObjectName(QLatin1String(name));
        // Two buttons to a row: the fourth has place 3 and goes to row 1, column 1.
        buttons->addWidget(button, place / 2, place % 2);
        ++place;
    }
    layout->addLayout(buttons);
    setWidget(body);

    connect(m_meshes, qOverload<int>(&QComboBox::currentIndexChanged), this, &TextureAnimationDock::showAnimations);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &TextureAnimationDock::showChosen);
    connect(m_fields, &TextureAnimationFields::edited, this, &TextureAnimationDock::editChosen);
    connect(m_new, &QPushButton::clicked, this, &TextureAnimationDock::newFromSelection);
    // Relies on updateButtons, which enables the button only with an animation chosen and a
    // selection in the mesh shown; the handler does not test for either. The numbers and triangles
    // are copied first, as the edit may refresh the dock and the selection.
    connect(m_add, &QPushButton::clicked, this, [this] {
        const int animation = chosenAnimation();
        const int mesh = shownMesh();
        const std::vector<int> triangles = m_model->selection().triangles;
        m_editor.apply([=](KXM& model) { return addToTextureAnimation(model, mesh, animation, triangles); });
    });
    connect(m_takeOut, &QPushButton::clicked, this, [this] {
        const int mesh = shownMesh();
        const std::vector<int> triangles = m_model->selection().triangles;
        // No animation is named: the triangles are taken out of whichever of the mesh's animations
        // they belong to.
        m_editor.apply([=](KXM& model) { return takeOutOfTextureAnimation(model, mesh, triangles); });
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const int animation = chosenAnimation();
        const int mesh = shownMesh();
        m_editor.apply([=](KXM& model) { return removeTextureAnimation(model, mesh, animation); });
    });
    connect(m_select, &QPushButton::clicked, this, [this] {
        const std::vector<MeshTextureAnimation> animations = textureAnimationsOf(m_model->getMesh(shownMesh()));
        // An index of -1 would read outside the list, so the button must stay disabled while no
        // row is chosen.
        emit selectionRequested({shownMesh(), animations[static_cast<std::size_t>(chosenAnimation())].triangles});
    });
    // Comes last because it uses the widgets set up above. Nobody can be connected to the dock
    // yet, so the animatedTrianglesChosen it emits goes unheard.
    showModel();
}

int TextureAnimationDock::shownMesh() const
{
    const int mesh = m_meshes->currentIndex();
    // After an edit the box can still list more meshes than the model has, until showModel refills
    // it; such an index counts as none, as does the -1 of an empty box.
    return mesh < m_model->meshCount() ? mesh : -1;
}

int TextureAnimationDock::chosenAnimation() const
{
    const QList<QTableWidgetItem*> chosen = m_table->selectedItems();
    // One whole row is selected at most, so the first item's row stands for the selection.
    return chosen.isEmpty() ? -1 : chosen.first()->row();
}

QSize TextureAnimationDock::pageSize() const
{
    const QString file = m_model->drawing().textureFileName(TexDiffuse);
    // QImageReader takes the size from the image's header where the format allows, without
    // decoding the picture. A file it cannot read gives an invalid size, the same as no page.
    return file.isEmpty() ? QSize() : QImageReader(file).size();
}

void TextureAnimationDock::showModel()
{
    // Taken before the box is cleared, which loses the index.
    const int before = m_meshes->currentIndex();
    {
        // Clearing and adding would otherwise run showAnimations for a half-filled box; it is
        // called once at the end instead.
        const QSignalBlocker quiet(m_meshes);
        m_meshes->clear();
        for (int i = 0; i < m_model->meshCount(); ++i)
            m_meshes->addItem(tr("%1 [%2]").arg(i + 1).arg(QString::fromStdString(m_model->getMesh(i).getName())));
        // The mesh is kept by its number, else the first is shown, and -1 with no meshes.
        m_meshes->setCurrentIndex(before >= 0 && before < m_model->meshCount() ? before : (m_model->meshCount() > 0 ? 0 : -1));
    }
    // Remembered for pageMayHaveChanged to compare with.
    m_pageFile = m_model->drawing().textureFileName(TexDiffuse);
    const QSize page = pageSize();
    m_page->setText(page.isValid() ? tr("Page: %1 \u00d7 %2 pixels").arg(page.width()).arg(page.height())
                                   : tr("No diffuse page: frame sizes are fractions of the page only"));
    m_fields->setPageSize(page);
    showAnimations();
}

void TextureAnimationDock::pageMayHaveChanged()
{
    // Only the name is compared, so a call that brings no other page costs little and leaves the
    // table alone.
    if (m_model->drawing().textureFileName(TexDiffuse) != m_pageFile)
        showModel();
}

void TextureAnimationDock::selectionChanged()
{
    const TriangleSelection& selection = m_model->selection();
    // Follows the selection to its mesh; the box's signal then runs showAnimations. The limit is
    // the box's own count, since it may lag behind the model.
    if (!selection.isEmpty() && selection.mesh != shownMesh() && selection.mesh < m_meshes->count())
        m_meshes->setCurrentIndex(selection.mesh);
    // Needed even when the mesh stays the same, because the buttons depend on the selection
    // itself.
    updateButtons();
}

void TextureAnimationDock::showAnimations()
{
    // Read before the table is refilled.
    const int before = chosenAnimation();
    const int mesh = shownMesh();
    const std::vector<MeshTextureAnimation> animations =
        mesh >= 0 ? textureAnimationsOf(m_model->getMesh(mesh)) : std::vector<MeshTextureAnimation>{};
    const QSize page = pageSize();
    {
        // Emptying the table and selecting a row would call showChosen in between; with the
        // signals blocked it runs once, when the rows are complete.
        const QSignalBlocker quiet(m_table);
        m_table->clearContents();
        m_table->setRowCount(static_cast<int>(animations.size()));
        for (int row = 0; row < static_cast<int>(animations.size()); ++row) {
            const MeshTextureAnimation& animation = animations[static_cast<std::size_t>(row)];
            const QStringList cells{QString::number(animation.triangles.size()), QString::number(animation.numbers.frames),
                                    tr("%1 a second").arg(animation.numbers.playbackRate),
                                    frameSizeText(animation.numbers, page)};
            for (int column = 0; column < cells.size(); ++column)
                m_table->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
        // The row chosen before, else the animation of a selected triangle (a new one).
        int kept = std::min(before, m_table->rowCount() - 1);
        const TriangleSelection& selection = m_model->selection();
        // Runs only when no earlier choice is left, and only for a selection in the mesh shown, as
        // triangle numbers mean nothing in another mesh.
        for (int row = 0; kept < 0 && row < m_table->rowCount() && selection.mesh == mesh; ++row) {
            const std::vector<int>& triangles = animations[static_cast<std::size_t>(row)].triangles;
            // Only the first selected triangle is looked up. The binary search needs the
            // animation's triangles in ascending order, and isEmpty must be tested before front.
            if (!selection.isEmpty() && std::binary_search(triangles.begin(), triangles.end(), selection.triangles.front()))
                kept = row;
        }
        // A choice past the end falls to the last row: row 2 with two rows left becomes row 1. No
        // earlier choice, or an empty table, gives -1, and then nothing is selected unless the
        // loop found a row.
        if (kept >= 0)
            m_table->selectRow(kept);
    }
    showChosen();
}

void TextureAnimationDock::showChosen()
{
    const int animation = chosenAnimation();
    const int mesh = shownMesh();
    if (animation < 0 || mesh < 0) {
        // Neutral numbers for the disabled fields; the -1 in the signal says that no animation is
        // chosen.
        m_fields->setValues(1, 0, 0.0, 0.0);
        emit animatedTrianglesChosen(-1, {});
    } else {
        // Worked out from the mesh again, so the fields get the model's exact numbers and not the
        // text of the cells.
        const MeshTextureAnimation chosen = textureAnimationsOf(m_model->getMesh(mesh))[static_cast<std::size_t>(animation)];
        m_fields->setValues(chosen.numbers.frames, chosen.numbers.playbackRate, chosen.numbers.frameWidth,
                            chosen.numbers.frameHeight);
        emit animatedTrianglesChosen(mesh, chosen.triangles);
    }
    updateButtons();
}

void TextureAnimationDock::updateButtons()
{
    const bool hasAnimation = chosenAnimation() >= 0;
    const TriangleSelection& selection = m_model->selection();
    // The edits combine the shown mesh with the selected triangles, so a selection in another mesh
    // must not count.
    const bool hasSelection = !selection.isEmpty() && selection.mesh == shownMesh();
    m_fields->setEnabled(hasAnimation);
    m_new->setEnabled(hasSelection);
    m_add->setEnabled(hasSelection && hasAnimation);
    // Asks only that the mesh has some animated triangles, not that the selected ones are among
    // them. hasSelection comes first, so the mesh is looked up only for a real selection.
    m_takeOut->setEnabled(hasSelection && !m_model->getMesh(selection.mesh).gameData().triangleAnimations.empty());
    m_remove->setEnabled(hasAnimation);
    m_select->setEnabled(hasAnimation);
}

void TextureAnimationDock::newFromSelection()
{
    const int mesh = shownMesh();
    // Mesh and triangles are fixed before the dialog runs its own event loop, so the answer
    // applies to the triangles it was asked for.
    const std::vector<int> triangles = m_model->selection().triangles;
    NewTextureAnimationDialog dialog(pageSize(), guessedNumbers(m_model->getMesh(mesh), triangles), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TextureAnimation numbers = dialog.numbers();
    m_editor.apply([=](KXM& model) { return makeTextureAnimation(model, mesh, triangles, numbers); });
}

void TextureAnimationDock::editChosen()
{
    const int animation = chosenAnimation();
    const int mesh = shownMesh();
    // The fields can report an edit with no row chosen, for which there is nothing to change.
    if (animation < 0 || mesh < 0)
        return;
    const TextureAnimation before = textureAnimationsOf(m_model->getMesh(mesh))[static_cast<std::size_t>(animation)].numbers;
    // Cut to float as the model stores them; a double such as 0.1 would differ from its stored
    // float and look like a change.
    const TextureAnimation after{m_fields->frames(), m_fields->rate(), static_cast<float>(m_fields->width()),
                                 static_cast<float>(m_fields->height())};
    // Fields that report the model's own numbers make no undo step.
    if (after == before)
        return;
    m_editor.apply([=](KXM& model) { return changeTextureAnimation(model, mesh, animation, after); });
}
