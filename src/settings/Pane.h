#pragma once

#include "base/Result.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;

// One page of the settings window: a two-column grid with the labels right-aligned against their
// controls. Each pane builds its rows once and writes a preference the moment a control changes.
class Pane : public QWidget {
    Q_OBJECT
public:
    // Tells the person when a preference could not be written (the store's folder is read-only,
    // the disk is full), with the reason; returns whether it was written.
    static bool reportWrite(const Status& written);
    explicit Pane(QWidget* parent = nullptr);

    // Shows the stored values again (the window calls it each time it is shown or activated, and
    // whenever the stored values change, so that a change made from the tray menu or another
    // process is what the controls show). Writes nothing.
    virtual void reload() {}

protected:
    // A row: the label (empty for none) and the views side by side, 8 points apart.
    void row(const QString& label, std::initializer_list<QWidget*> views);
    // A secondary note under the rows, 11 points, wrapped at 380 points.
    QLabel* note(const QString& text);
    // Changes what a note says, giving its row the height of the wrapped text.
    static void setNoteText(QLabel* note, const QString& text);
    void spacer();
    // `changed` and `chosen` store the new state and say whether it was written; a checkbox or
    // pop-up whose value could not be written goes back to what it showed before.
    QCheckBox* check(const QString& title, bool on, std::function<bool(bool)> changed);
    QComboBox* popup(const QStringList& items, int selected, std::function<bool(int)> chosen);
    // Shows `index` in a pop-up made by popup(), as what a refused choice goes back to.
    static void select(QComboBox* box, int index);


    // The secondary text style: smaller than the body text by the ratio 11 : 13.
    static void makeSecondary(QLabel* label);

private:
    QGridLayout* grid_ = nullptr;
    int rows_ = 0;
};
