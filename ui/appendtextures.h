#pragma once

#include "kxm.h"

#include <QString>

class QWidget;

// Appending joins only the meshes of another model: they are drawn and saved with the open
// model's diffuse page, team-colour mask and normal map.

// The undo text of an append that maps the appended meshes onto other textures: "Append
// Model (mapped onto page-7.png)"; plain "Append Model" when the appended model names no
// file the open model lacks.
QString appendCommandText(const KXM& model, const KXM& appended);

// Whether the appended model names a texture file that the open model does not use.
bool isAppendRemapped(const KXM& model, const KXM& appended);

// Asks before such an append: "Append the model and map it onto page-7.png?", with a sentence
// for each texture the appended meshes lose ("The appended model uses page-17.png; this model
// has one texture page, page-7.png."). True when the user chose Append.
bool confirmAppendOnto(QWidget* parent, const KXM& model, const KXM& appended);
