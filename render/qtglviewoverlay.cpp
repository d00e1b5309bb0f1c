/*
 * Draws what lies over the finished scene: a light symbol, floor grid, labelled axes and labelled
 * marker crosses. postDraw() runs the steps in order and puts back the lighting state it found,
 * because the axes leave lighting on and the markers turn it off. The static helpers take sizes,
 * camera and markers as arguments and draw in the current context, while drawMarkers() gathers its
 * points from the render list and adds the text through the viewer.
 */
#include "iglmarkedrenderable.h"
#include "qtglview.h"

namespace {
constexpr GLfloat kGridHalfSize = 1.5f;
const GLfloat kBlack[] = {0.0f, 0.0f, 0.0f, 1.0f};
const GLfloat kMinusZArrowColour[] = {0.7f, 0.7f, 1.0f, 1.0f};
const GLfloat kXArrowColour[] = {1.0f, 0.7f, 0.7f, 1.0f};
const GLfloat kYArrowColour[] = {0.7f, 1.0f, 0.7f, 1.0f};
constexpr int kArrowSubdivisions = 12;
const GLfloat kMarkerColour[] = {1.0f, 0.85f, 0.2f};

// drawArrow() draws along +z, so the rotation about (x, y, 0) alone decides where the arrow
// points. The pushed matrix keeps one arrow's turn out of the next.
void drawArrowAfterRotation(const GLfloat* colour, GLfloat angle, GLfloat x, GLfloat y, qreal length)
{
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
    glPushMatrix();
    glRotatef(angle, x, y, 0.0f);
    QGLViewer::drawArrow(length, 0.003 * length, kArrowSubdivisions);
    glPopMatrix();
}
} // namespace

void QtGLView::postDraw()
{
    glDisable(GL_TEXTURE_2D);
    // Remembered here because the steps below change lighting themselves.
    const bool wasLit = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);

    glColor3f(0.8f, 0.8f, 0.8f);
    drawLight(GL_LIGHT0, 1.0);
    if (gridIsDrawn())
        drawFloorGrid(m_gridCellSize);
    if (axisIsDrawn())
        drawSceneAxes(camera()->sceneRadius());
    if (m_markersDrawn)
        drawMarkers();

    if (wasLit)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
}

void QtGLView::drawFloorGrid(float cellSize)
{
    glColor3f(0.4f, 0.4f, 0.4f);
    glPushMatrix();
    // The lines are given in the x-y plane; the floor is the x-z plane.
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glScalef(cellSize, cellSize, cellSize);
    glBegin(GL_LINES);
    for (int k = 0; k < 4; ++k) {
        // k = 0 to 3 gives -1.5, -0.5, 0.5 and 1.5: four lines each way bound three cells. With a
        // cell size of 2 they land at -3, -1, 1 and 3.
        const GLfloat d = static_cast<GLfloat>(k) - kGridHalfSize;
        glVertex2f(d, -kGridHalfSize);
        glVertex2f(d, kGridHalfSize);
        glVertex2f(-kGridHalfSize, d);
        glVertex2f(kGridHalfSize, d);
    }
    glEnd();
    glPopMatrix();
}

void QtGLView::drawSceneAxes(qreal length)
{
    const GLfloat l = static_cast<GLfloat>(length);
    const GLfloat w = l / 40.0f;
    const GLfloat h = l / 30.0f;
    // The letters stand 4% beyond the arrow tips: for a length of 40, at 41.6.
    const GLfloat s = 1.04f * l;

    glEnable(GL_LINE_SMOOTH);
    glLineWidth(2.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    // X
    glVertex3f(s, w, -h);
    glVertex3f(s, -w, h);
    glVertex3f(s, -w, -h);
    glVertex3f(s, w, h);
    // Y
    glVertex3f(w, s, h);
    glVertex3f(0.0f, s, 0.0f);
    glVertex3f(-w, s, h);
    glVertex3f(0.0f, s, 0.0f);
    glVertex3f(0.0f, s, 0.0f);
    glVertex3f(0.0f, s, -h);
    // -Z: the camera looks along +z, so the axis pointing at the viewer is labelled minus z.
    glVertex3f(-w, h, -s);
    glVertex3f(w, h, -s);
    glVertex3f(w, h, -s);
    glVertex3f(-w, -h, -s);
    glVertex3f(-w, -h, -s);
    glVertex3f(w, -h, -s);
    glVertex3f(-2.0f * w, 0.0f, -s);
    glVertex3f(-w, 0.0f, -s);
    glEnd();

    glEnable(GL_LIGHTING);
    // Without highlight or glow left over from the model's material, the arrows show just their
    // own colour under the light.
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kBlack);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kBlack);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    // Half a turn about y takes +z to -z; below, 90 degrees about y takes it to +x, and -90 about
    // x to +y.
    drawArrowAfterRotation(kMinusZArrowColour, 180.0f, 0.0f, 1.0f, length);
    drawArrowAfterRotation(kXArrowColour, 90.0f, 0.0f, 1.0f, length);
    drawArrowAfterRotation(kYArrowColour, -90.0f, 1.0f, 0.0f, length);
}

void QtGLView::setMarkersDrawn(bool drawn)
{
    if (drawn == m_markersDrawn)
        return;
    m_markersDrawn = drawn;
    update();
}

void QtGLView::drawMarkers()
{
    QVector<IGLMarkedRenderable::Marker> markers;
    for (IGLRenderable* drawable : renderList)
        if (auto* marked = dynamic_cast<IGLMarkedRenderable*>(drawable))
            markers += marked->markers();
    // Returns before any OpenGL state is touched.
    if (markers.isEmpty())
        return;

    // Markers show through the model: connectors often sit inside it. The axes' arrows leave
    // lighting on; the markers are plain colour.
    const bool wasDepthTested = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    drawMarkerCrosses(*camera(), markers);
    for (const IGLMarkedRenderable::Marker& marker : markers) {
        // Window y grows downwards, so subtracting the offset moves the label up.
        const qglviewer::Vec window = camera()->projectedCoordinatesOf(qglviewer::Vec(marker.x, marker.y, marker.z));
        drawText(static_cast<int>(window.x + kMarkerLabelOffset), static_cast<int>(window.y - kMarkerLabelOffset), marker.label);
    }
    if (wasDepthTested)
        glEnable(GL_DEPTH_TEST);
}

void QtGLView::drawMarkerCrosses(const qglviewer::Camera& camera, const QVector<IGLMarkedRenderable::Marker>& markers)
{
    glLineWidth(2.0f);
    glColor3fv(kMarkerColour);
    glBegin(GL_LINES);
    for (const IGLMarkedRenderable::Marker& marker : markers) {
        const qglviewer::Vec at(marker.x, marker.y, marker.z);
        // pixelGLRatio() is the scene length of one pixel at that point, so crosses keep their
        // screen size at any distance: a ratio of 0.01 gives 0.06 each way, 12 pixels across.
        const auto half = static_cast<GLfloat>(camera.pixelGLRatio(at) * kMarkerLabelOffset);
        glVertex3f(marker.x - half, marker.y, marker.z);
        glVertex3f(marker.x + half, marker.y, marker.z);
        glVertex3f(marker.x, marker.y - half, marker.z);
        glVertex3f(marker.x, marker.y + half, marker.z);
        glVertex3f(marker.x, marker.y, marker.z - half);
        glVertex3f(marker.x, marker.y, marker.z + half);
    }
    glEnd();
}
