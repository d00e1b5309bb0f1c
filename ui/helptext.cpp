/*
 * Builds the rich text of the help and the About box from the view's key bindings, the window's
 * menu commands and the table of model formats. Each help section collects its rows as HTML and
 * wraps them in a table under a heading, and the full help joins the sections. Bindings are read
 * at the moment of the call, so a text made earlier does not follow a later change and has to be
 * made again. Headings and cells are escaped where the HTML is put together, so the sections pass
 * plain text.
 */
#include "helptext.h"

#include "modelformats.h"
#include "qtglview.h"
#include "windowkeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString tr(const char* text)
{
    // The context has to be the one named in the QT_TRANSLATE_NOOP marks below, or the meanings of
    // the keys would not be found among the translations.
    return QCoreApplication::translate("HelpText", text);
}

QString row(const QString& keys, const QString& meaning)
{
    // Both cells go in with one arg() call, so a key text that itself contains a percent sign and
    // a digit is not taken for a placeholder. Escaping keeps keys such as < from being read as
    // markup.
    return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(keys.toHtmlEscaped(), meaning.toHtmlEscaped());
}

QString table(const QString& title, const QString& rows)
{
    // The rows are HTML already and go in as they are; escaping them here would show their tags as
    // text.
    return QStringLiteral("<h3>%1</h3><table cellspacing=\"4\">%2</table>").arg(title.toHtmlEscaped(), rows);
}

QString keyName(unsigned int key)
{
    return QKeySequence(static_cast<int>(key)).toString(QKeySequence::NativeText);
}

// A menu command's text without the mnemonic marks.
QString plainText(const QAction& action)
{
    QString text = action.text();
    // Removes each & that no other & follows: "&Open" becomes "Open", and "Cut && Paste" keeps one
    // of its two and becomes "Cut & Paste".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

} // namespace

QString viewerKeysHelp(const QtGLView& viewer)
{
    // The order here is the order of the rows. The macro only marks a meaning for translation; the
    // lookup happens in the loop, at the time of the call, so the current language is used.
    const struct {
        QGLViewer::KeyboardAction action;
        const char* meaning;
    } keys[] = {
        {QGLViewer::DRAW_GRID, QT_TRANSLATE_NOOP("HelpText", "Show or hide the floor grid")},
        {QGLViewer::DRAW_AXIS, QT_TRANSLATE_NOOP("HelpText", "Show or hide the axes")},
        {QGLViewer::HELP, QT_TRANSLATE_NOOP("HelpText", "Open this help in the view's help window")},
        {QGLViewer::CAMERA_MODE, QT_TRANSLATE_NOOP("HelpText", "Switch between turning about the model and flying")},
        {QGLViewer::MOVE_CAMERA_LEFT, QT_TRANSLATE_NOOP("HelpText", "Move the camera left")},
        {QGLViewer::MOVE_CAMERA_RIGHT, QT_TRANSLATE_NOOP("HelpText", "Move the camera right")},
        {QGLViewer::MOVE_CAMERA_UP, QT_TRANSLATE_NOOP("HelpText", "Move the camera up")},
        {QGLViewer::MOVE_CAMERA_DOWN, QT_TRANSLATE_NOOP("HelpText", "Move the camera down")},
        {QGLViewer::INCREASE_FLYSPEED, QT_TRANSLATE_NOOP("HelpText", "Fly faster")},
        {QGLViewer::DECREASE_FLYSPEED, QT_TRANSLATE_NOOP("HelpText", "Fly slower")},
        {QGLViewer::EDIT_CAMERA, QT_TRANSLATE_NOOP("HelpText", "Show or hide the camera paths")},
        {QGLViewer::STEREO, QT_TRANSLATE_NOOP("HelpText", "Stereo display on or off")},
        {QGLViewer::FULL_SCREEN, QT_TRANSLATE_NOOP("HelpText", "Full screen on or off")},
        {QGLViewer::ENABLE_TEXT, QT_TRANSLATE_NOOP("HelpText", "Show or hide the text in the view")},
        {QGLViewer::ANIMATION, QT_TRANSLATE_NOOP("HelpText", "Redraw the view continuously, on or off")},
        {QGLViewer::DISPLAY_FPS, QT_TRANSLATE_NOOP("HelpText", "Show or hide the frame rate")},
        {QGLViewer::SNAPSHOT_TO_CLIPBOARD, QT_TRANSLATE_NOOP("HelpText", "Copy the view to the clipboard")},
        {QGLViewer::SAVE_SCREENSHOT, QT_TRANSLATE_NOOP("HelpText", "Save the view as an image")},
        {QGLViewer::EXIT_VIEWER, QT_TRANSLATE_NOOP("HelpText", "Quit ORVA")},
    };
    QString rows;
    for (const auto& key : keys) {
        const unsigned int bound = viewer.shortcut(key.action);
        // A shortcut of 0 means that no key is bound to the action, so it gets no row.
        if (bound != 0)
            rows += row(keyName(bound), tr(key.meaning));
    }
    return table(tr("Keys in the 3D view"), rows);
}

QString viewerMouseHelp()
{
    // Unlike the keys, these rows are fixed text and are not read from the view's bindings. A
    // change to a mouse action has to be repeated here by hand.
    QString rows;
    rows += row(tr("Left button, drag"), tr("Turn the camera about the model"));
    rows += row(tr("Right button, drag"), tr("Move the camera sideways"));
    rows += row(tr("Middle button, drag, or wheel"), tr("Move the camera nearer or farther"));
    rows += row(tr("R + left button, drag"), tr("Roll the camera about its view direction"));
    rows += row(tr("Left double click"), tr("Turn the view to the nearest axis"));
    rows += row(tr("Right double click"), tr("Centre the view on the model"));
    rows += row(tr("Middle double click"), tr("Show the whole model"));
    rows += row(tr("Shift + right button"), tr("Turn about the point under the cursor from now on"));
    rows += row(tr("Shift + middle button, drag"), tr("Zoom into the rectangle drawn"));
    rows += row(tr("Z + left button"), tr("Zoom towards the point under the cursor"));
    rows += row(tr("Z + right button"), tr("Show the whole model"));
    rows += row(tr("Left click on the model"), tr("Select the triangle under the cursor (on nothing: select none)"));
    rows += row(tr("Shift + left click on the model"), tr("Add the triangle under the cursor to the selection, or take it out"));
    rows += row(tr("Left click, Shift + left click, in the UV layout"), tr("Select a triangle, as in the view"));
    rows += row(tr("Left button, drag, in the UV layout"),
                tr("Select the triangles wholly inside the box drawn (with Shift: add them)"));
    rows += row(tr("Pointing at a vertex"), tr("Show its coordinates (a connector's too, while they are shown)"));
    rows += row(tr("Left click, with View \u25b8 Measure on"),
                tr("Pick an end of the distance to measure: the vertex or connector nearest the cursor"));
    return table(tr("Mouse in the 3D view"), rows);
}

QString windowKeysHelp(const QWidget& window)
{
    QString rows;
    for (const WindowKey& key : windowKeys()) {
        const auto* command = window.findChild<QAction*>(QLatin1String(key.action));
        // A listed command that the window does not hold under that object name, or that has no
        // shortcut at present, is left out.
        if (!command || command->shortcuts().isEmpty())
            continue;
        QStringList keys;
        for (const QKeySequence& sequence : command->shortcuts())
            keys << sequence.toString(QKeySequence::NativeText);
        // The menu the command is in, as the user finds it.
        QString where = plainText(*command);
        // A command can sit in a toolbar as well as in a menu; only menus add to the text. "&Open"
        // held by the menu "&File" reads "File ▸ Open".
        for (const QWidget* holder : command->associatedWidgets())
            if (const auto* menu = qobject_cast<const QMenu*>(holder))
                where = QStringLiteral("%1 \u25b8 %2").arg(plainText(*menu->menuAction()), where);
        rows += row(keys.join(QStringLiteral(", ")), where);
    }
    return table(tr("Menu shortcuts"), rows);
}

QString keyboardAndMouseHelp(const QtGLView& viewer, const QWidget& window)
{
    return viewerMouseHelp() + viewerKeysHelp(viewer) + windowKeysHelp(window);
}

QString aboutText()
{
    QStringList names;
    // Rows that share a suffix are versions of one format, told apart on reading.
    QStringList versions;
    for (const ModelFormat& format : modelFormats()) {
        names << QLatin1String(format.name);
        // Looks up the format that the suffix alone stands for. The row it finds is the one
        // written by default.
        const ModelFormat* written = modelFormatForSuffix(format.suffixes.front());
        // Rows are compared by address, which is why the loop takes them by reference: a copy
        // would differ from the row found every time and add a note for every format.
        if (written != &format) {
            // %2 is the format written by default and %3 the other one; each stands twice in the
            // sentence, and arg() fills both places.
            versions << tr("a .%1 file is read in either of %2 and %3, and written as %2 unless %3 is chosen")
                            .arg(QLatin1String(format.suffixes.front()), QLatin1String(written->name),
                                 QLatin1String(format.name));
        }
    }
    // The note brings its own leading space and brackets, so without shared suffixes nothing is
    // left behind after the list of names.
    const QString versionNote =
        versions.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(versions.join(QStringLiteral("; ")));
    // This text carries its own markup, so a translation has to keep the tags and the
    // placeholders. %3 follows %2 without a space because the note starts with one.
    return tr("<h3>ORVA %1</h3>"
              "<p>An editor and converter for the 3D models of the KX game.</p>"
              "<p><b>Reads and writes:</b> %2%3.</p>"
              "<p>Textures: PNG, BMP and JPEG images, with a team-colour mask and a normal map.</p>")
        .arg(QStringLiteral(ORVA_VERSION), names.join(QStringLiteral(", ")), versionNote);
}
