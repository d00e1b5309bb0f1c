/*
 * Turns the placement and editing options of a command line into a list of functions and runs them
 * over a model. The constructor defines the options, addTo registers them with the parser, and
 * read, called after parsing, has addStep check each value and append one step to m_steps. apply
 * then runs the steps in order, each on the model the one before left. loadPlacedForCommand joins
 * loading, applying and reporting for the commands, and as apply is const one set of options
 * serves many files.
 */
#include "placementoptions.h"

#include "editingoptions.h"
#include "placement.h"
#include "reporting.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Numbers separated by commas: count of them, each finite.
bool readNumbers(const QString& value, int count, std::vector<float>& numbers)
{
    const QStringList parts = value.split(QLatin1Char(','));
    // Empty parts are kept by the split, so "1,,2" has the right count of three but fails below on
    // its middle part.
    if (parts.size() != count)
        return false;
    numbers.clear();
    for (const QString& part : parts) {
        bool isNumber = false;
        const float number = part.trimmed().toFloat(&isNumber);
        // toFloat accepts "inf" and "nan" as numbers, so finiteness needs its own test.
        if (!isNumber || !std::isfinite(number))
            return false;
        numbers.push_back(number);
    }
    return true;
}

bool readAxis(const QString& value, MeshAxis& axis)
{
    const QStringList names{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    // The position in the list becomes the enum value, so the names must stay in the order of
    // MeshAxis. Capitals are not matched.
    const int found = names.indexOf(value);
    if (found < 0)
        return false;
    axis = static_cast<MeshAxis>(found);
    return true;
}

// A step that is never refused.
template <typename Place>
std::function<EditResult(KXM&)> always(Place place)
{
    // The function is captured by copy because the step is kept in m_steps long after addStep has
    // returned.
    return [place](KXM& model) {
        model = place(model);
        return EditResult();
    };
}

// A turn, refused for a model that turnProblem names.
template <typename Turn>
std::function<EditResult(KXM&)> turning(Turn turn)
{
    return [turn](KXM& model) {
        // Asked when the step runs, not when the options are read, so it judges the model as the
        // earlier steps left it.
        const std::string why = turnProblem(model);
        if (!why.empty())
            return refusedEdit("cannot turn the model: " + why);
        model = turn(model);
        return EditResult();
    };
}

} // namespace

// An option with a third argument takes a value; one without is a plain switch. read relies on
// this difference through valueName(). A new option here also needs its branch in addStep.
PlacementOptions::PlacementOptions()
    : m_options{
          {QStringLiteral("translate"), QStringLiteral("Move the model by X, Y and Z."), QStringLiteral("X,Y,Z")},
          {QStringLiteral("rotate"),
           QStringLiteral("Turn the model exactly about x, y or z by 90, 180 or 270 degrees (x:90)."),
           QStringLiteral("AXIS:DEGREES")},
          {QStringLiteral("z-up"), QStringLiteral("Turn a model whose height is z upright: z becomes y.")},
          {QStringLiteral("center"), QStringLiteral("Move the middle of the model onto the origin in x and z.")},
          {QStringLiteral("center-y"), QStringLiteral("As --center, and in height too.")},
          {QStringLiteral("floor"), QStringLiteral("Move the model up or down until its lowest point is at height 0.")},
          {QStringLiteral("scale"), QStringLiteral("Scale the model by S, or by X, Y and Z (factors above 0)."),
           QStringLiteral("S|X,Y,Z")},
          {QStringLiteral("mirror"), QStringLiteral("Mirror the model across x, y or z through the origin."),
           QStringLiteral("AXIS")},
      }
{
    // Kept in the same list, so the editing options can be mixed with the placement ones and still
    // run in the order given.
    for (QCommandLineOption& option : editingOptions())
        m_options.push_back(std::move(option));
}

void PlacementOptions::addTo(QCommandLineParser& parser) const
{
    for (const QCommandLineOption& option : m_options)
        parser.addOption(option);
}

bool PlacementOptions::read(const QCommandLineParser& parser, QString& problem)
{
    // A second read replaces the steps instead of adding to them.
    m_steps.clear();
    // optionNames() lists every option as given, in order; values() gives one option's values
    // in the same order.
    std::map<QString, int> used;
    for (const QString& name : parser.optionNames()) {
        const auto option = std::find_if(m_options.begin(), m_options.end(),
                                         [&name](const QCommandLineOption& o) { return o.names().contains(name); });
        // The parser also knows the command's own options, which are none of this class's
        // business.
        if (option == m_options.end())
            continue;
        // The counter picks the value belonging to this occurrence. For --translate 1,0,0 --rotate
        // x:90 --translate 0,2,0 the names come as translate, rotate, translate, and the two
        // translates take values 0 and 1 of their own list. A switch has no value and uses no
        // counter.
        const QString value = option->valueName().isEmpty() ? QString() : parser.values(name).value(used[name]++);
        if (!addStep(name, value, problem))
            return false;
    }
    return true;
}

// Checks the value completely before a step is stored, and the step captures the parsed numbers by
// copy. A bad value therefore stops the run before a model is loaded.
bool PlacementOptions::addStep(const QString& name, const QString& value, QString& problem)
{
    std::vector<float> n;
    MeshAxis axis = MeshAxisX;
    if (isEditingOption(name)) {
        Step edit;
        if (!readEditingStep(name, value, edit, problem))
            return false;
        m_steps.push_back(std::move(edit));
    } else if (name == QLatin1String("translate")) {
        if (!readNumbers(value, 3, n)) {
            problem = QStringLiteral("--translate takes three numbers X,Y,Z, not \"%1\"").arg(value);
            return false;
        }
        m_steps.push_back(always([offset = Vertex<float>{n[0], n[1], n[2]}](const KXM& m) { return translated(m, offset); }));
    } else if (name == QLatin1String("rotate")) {
        const QStringList parts = value.split(QLatin1Char(':'));
        bool isWhole = false;
        // The degrees are read only when there are exactly two parts, so parts[1] exists. "x:90"
        // gives 1 quarter turn, "x:-90" gives -1, and "x:45" is refused because 45 % 90 is not 0.
        const int degrees = parts.size() == 2 ? parts[1].toInt(&isWhole) : 0;
        if (parts.size() != 2 || !readAxis(parts[0], axis) || !isWhole || degrees % 90 != 0) {
            problem = QStringLiteral("--rotate takes x, y or z and a multiple of 90 degrees, as x:90, not \"%1\"").arg(value);
            return false;
        }
        m_steps.push_back(turning([axis, turns = degrees / 90](const KXM& m) { return turned(m, axis, turns); }));
    } else if (name == QLatin1String("z-up")) {
        m_steps.push_back(turning([](const KXM& m) { return zUpToYUp(m); }));
    } else if (name == QLatin1String("center") || name == QLatin1String("center-y")) {
        m_steps.push_back(always([alsoHeight = name == QLatin1String("center-y")](const KXM& m) { return centred(m, alsoHeight); }));
    } else if (name == QLatin1String("floor")) {
        m_steps.push_back(always([](const KXM& m) { return floored(m); }));
    } else if (name == QLatin1String("scale")) {
        // One number is tried first and spread over the three axes, so "2" becomes 2, 2, 2;
        // "1,2,1" fails the count of one and is read as three.
        if (readNumbers(value, 1, n)) {
            n = {n[0], n[0], n[0]};
        } else if (!readNumbers(value, 3, n)) {
            problem = QStringLiteral("--scale takes a factor S or three factors X,Y,Z, not \"%1\"").arg(value);
            return false;
        }
        // A factor of 0 would flatten the model and a negative one would mirror it, which has an
        // option of its own.
        if (!(n[0] > 0.0f && n[1] > 0.0f && n[2] > 0.0f)) {
            problem = QStringLiteral("--scale takes factors above 0, not \"%1\" (use --mirror)").arg(value);
            return false;
        }
        m_steps.push_back(always([factors = Vertex<float>{n[0], n[1], n[2]}](const KXM& m) { return scaled(m, factors); }));
    } else if (name == QLatin1String("mirror")) {
        if (!readAxis(value, axis)) {
            problem = QStringLiteral("--mirror takes x, y or z, not \"%1\"").arg(value);
            return false;
        }
        m_steps.push_back(always([axis](const KXM& m) { return mirrored(m, axis); }));
    }
    return true;
}

// Edits the model in place. When a step refuses, the changes of the steps before it remain, so the
// caller should not use the model after false.
bool PlacementOptions::apply(KXM& model, std::string& refusal, std::vector<std::string>& warnings) const
{
    for (const Step& step : m_steps) {
        EditResult result = step(model);
        // Taken before the refusal is looked at, so a refusing step's warnings are kept too.
        warnings.insert(warnings.end(), result.warnings.begin(), result.warnings.end());
        if (!result.isDone()) {
            refusal = std::move(result.error);
            return false;
        }
    }
    return true;
}

bool loadPlacedForCommand(const QString& fileName, const PlacementOptions& placement, KXM& model, bool keepsLayout,
                          bool takesGameData)
{
    // This failure has already been reported by loadForCommand.
    if (!loadForCommand(fileName, model, keepsLayout, takesGameData))
        return false;
    std::string refusal;
    std::vector<std::string> warnings;
    const bool isApplied = placement.apply(model, refusal, warnings);
    // Warnings are reported whether or not the placement went through, and ahead of the refusal.
    for (const std::string& warning : warnings)
        reportWarning(fileName, QString::fromStdString(warning));
    if (isApplied)
        return true;
    reportFailure(fileName, QString::fromStdString(refusal));
    return false;
}
