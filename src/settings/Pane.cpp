/*
 * Lays out a settings page row by row and gives its controls a shared way to store a value or fall
 * back. row(), note() and spacer() each take the next grid row from rows_, so the order of calls
 * is the order on screen. check() and popup() return controls that are not yet placed; the caller
 * passes them to row(). Their callbacks report success as a bool, usually from reportWrite(), and
 * false restores the earlier state.
 */
#include "settings/Pane.h"

#include "shell/Toast.h"
#include "store/Prefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

Pane::Pane(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 24, 32, 24);
    grid_ = new QGridLayout();
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(12);
    grid_->setColumnStretch(1, 1);
    outer->addLayout(grid_);
    // Takes up the spare height below the grid, so the rows stay together at the top of a tall
    // window.
    outer->addStretch(1);
    setMinimumWidth(560);
}

void Pane::row(const QString& label, std::initializer_list<QWidget*> views) {
    auto* l = new QLabel(label);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid_->addWidget(l, rows_, 0, Qt::AlignRight | Qt::AlignVCenter);
    if (views.size() == 1) {
        grid_->addWidget(*views.begin(), rows_, 1, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        auto* stack = new QHBoxLayout();
        stack->setSpacing(8);
        for (QWidget* v : views) stack->addWidget(v, 0, Qt::AlignVCenter);
        // The trailing stretch takes the spare width, which keeps the views packed to the left at
        // 8 points apart.
        stack->addStretch(1);
        grid_->addLayout(stack, rows_, 1);
    }
    ++rows_;
}

QLabel* Pane::note(const QString& text) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setFixedWidth(380);
    makeSecondary(l);
    // Has to follow makeSecondary(): the height is measured with the label's current font, and the
    // larger body font would give a wrong one.
    setNoteText(l, text);
    grid_->addWidget(l, rows_++, 1, Qt::AlignLeft | Qt::AlignTop);
    return l;
}

void Pane::setNoteText(QLabel* note, const QString& text) {
    note->setText(text);
    // The grid sizes its rows from the one-line hint: a note that wraps (as translations often
    // do) would be cut to its first line. An empty note has no height (-1).
    note->setMinimumHeight(qMax(0, note->heightForWidth(380)));
}

void Pane::spacer() { grid_->addItem(new QSpacerItem(0, 4, QSizePolicy::Minimum, QSizePolicy::Fixed), rows_++, 0); }

QCheckBox* Pane::check(const QString& title, bool on, std::function<bool(bool)> changed) {
    auto* box = new QCheckBox(title);
    box->setChecked(on);
    // clicked, not toggled: reload() sets the state without writing it back.
    connect(box, &QCheckBox::clicked, this, [box, changed = std::move(changed)](bool checked) {
        // setChecked() does not emit clicked, so putting the tick back cannot call `changed` a
        // second time.
        if (!changed(checked)) box->setChecked(!checked);
    });
    return box;
}

QComboBox* Pane::popup(const QStringList& items, int selected, std::function<bool(int)> chosen) {
    auto* box = new QComboBox();
    box->addItems(items);
    box->setCurrentIndex(selected);
    // When activated arrives, the box already holds the new index, so the last accepted one is
    // kept in this property. With 0 shown, picking 2 and having the write refused returns the box
    // to 0.
    box->setProperty("shown", selected);
    connect(box, &QComboBox::activated, this, [box, chosen = std::move(chosen)](int index) {
        if (chosen(index)) box->setProperty("shown", index);
        else box->setCurrentIndex(box->property("shown").toInt());
    });
    return box;
}

void Pane::select(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    box->setProperty("shown", index);
}

bool Pane::reportWrite(const Status& written) {
    if (!written) Toast::show(tr("Settings could not be saved: %1").arg(written.error()));
    return written.ok();
}

void Pane::makeSecondary(QLabel* label) {
    QFont f = label->font();
    // pointSizeF() is -1 for a font sized in pixels, which is then scaled by pixels instead: 13
    // becomes 11, while 10 would give 8 and is held at 9.
    if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * 11.0 / 13.0);
    else f.setPixelSize(qMax(9, f.pixelSize() * 11 / 13));
    label->setFont(f);
    label->setForegroundRole(QPalette::PlaceholderText);
}
