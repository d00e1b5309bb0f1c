#pragma once

#include "edits/modelchange.h"
#include "kxm.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <functional>
#include <string>
#include <vector>

// The options that place every model read (--translate, --rotate, --z-up, --center,
// --center-y, --floor, --scale, --mirror) and those that edit its game data (editingoptions.h),
// applied in the order the command line gives them.
class PlacementOptions {
public:
    PlacementOptions();

    void addTo(QCommandLineParser& parser) const;
    // Takes the steps from the parsed command line; false with the usage problem.
    bool read(const QCommandLineParser& parser, QString& problem);
    // Applies every step to model; false with the reason when one refuses it. The steps'
    // warnings are added to warnings.
    bool apply(KXM& model, std::string& refusal, std::vector<std::string>& warnings) const;

private:
    // One edit of the model, refused or made as the model's edits are.
    using Step = std::function<EditResult(KXM&)>;
    // The step the option's value asks for; false with the usage problem.
    bool addStep(const QString& name, const QString& value, QString& problem);

    std::vector<QCommandLineOption> m_options;
    std::vector<Step> m_steps;
};

// loadForCommand, then the placement; a refused one is reported as the load failures are.
bool loadPlacedForCommand(const QString& fileName, const PlacementOptions& placement, KXM& model,
                          bool keepsLayout = false, bool takesGameData = false);
