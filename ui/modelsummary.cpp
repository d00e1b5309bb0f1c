/*
 * Builds the status text in two parts: totals over the meshes the filter lets through, then, if
 * the active index is valid, the counts of that one mesh, whether or not the filter passes it.
 */
#include "modelsummary.h"

#include <QCoreApplication>

#include <cstddef>

QString modelSummary(const KXM& model, int activeMesh, const std::function<bool(int)>& isShown)
{
    int meshes = 0;
    std::size_t vertices = 0;
    std::size_t triangles = 0;
    for (int i = 0; i < model.meshCount(); ++i) {
        // An empty std::function tests false, so without a filter each mesh counts; calling an
        // empty one would throw std::bad_function_call.
        if (isShown && !isShown(i))
            continue;
        ++meshes;
        vertices += model.getMesh(i).getVertices().size();
        triangles += model.getMesh(i).getIndices().size();
    }
    QString summary = QCoreApplication::translate("MainWindow", "Meshes: %1  Vertices: %2  Triangles: %3")
                          .arg(meshes)
                          .arg(vertices)
                          .arg(triangles);
    if (activeMesh >= 0 && activeMesh < model.meshCount()) {
        const Mesh& mesh = model.getMesh(activeMesh);
        // Numbered from 1, as the transform dock lists the meshes.
        summary += QCoreApplication::translate("MainWindow", "  |  Mesh %1: %2 vertices, %3 triangles")
                       .arg(activeMesh + 1)
                       .arg(mesh.getVertices().size())
                       .arg(mesh.getIndices().size());
    }
    return summary;
}
