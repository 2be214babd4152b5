#include "settings/ShortcutsPane.h"

#include "settings/ShortcutField.h"
#include "shell/HotKeys.h"

#include "platform/GlobalHotKeys.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

QString ShortcutsPane::title(ShortcutAction a) {
    switch (a) {
    case ShortcutAction::fullScreen: return QCoreApplication::translate("ShortcutsPane", "Capture full screen");
    case ShortcutAction::area: return QCoreApplication::translate("ShortcutsPane", "Capture area / window");
    case ShortcutAction::ocr: return QCoreApplication::translate("ShortcutsPane", "Copy text from area (OCR)");
    case ShortcutAction::recordArea: return QCoreApplication::translate("ShortcutsPane", "Record area");
    case ShortcutAction::recordScreen: return QCoreApplication::translate("ShortcutsPane", "Record full screen");
    case ShortcutAction::scroll: return QCoreApplication::translate("ShortcutsPane", "Scrolling capture");
    }
    return {};
}

namespace {

// An orange warning triangle, drawn here so that it looks the same under every icon theme.
QPixmap warningTriangle(qreal dpr) {
    const int side = 16;
    // The pixmap is sized in device pixels but painted in logical units: at a ratio of 2 it holds
    // 32 by 32 pixels, while the coordinates below still run from 0 to 16.
    QPixmap pm(QSize(side, side) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tri;
    tri.moveTo(side / 2.0, 1);
    tri.lineTo(side - 0.5, side - 1.5);
    tri.lineTo(0.5, side - 1.5);
    tri.closeSubpath();
    p.fillPath(tri, QColor(255, 149, 0));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(side / 2.0, 5.5), QPointF(side / 2.0, 9.5));
    // The round cap turns a single point into a dot as wide as the pen.
    p.drawPoint(QPointF(side / 2.0, 12.2));
    return pm;
}

}  // namespace

ShortcutsPane::ShortcutsPane(QWidget* parent) : Pane(parent) {
    QPointer<ShortcutsPane> self = this;
    for (ShortcutAction action : kShortcutActions) {
        auto* field = new ShortcutField(action);
        field->onChange = [self] {
            if (!self) return;
            emit self->shortcutsChanged();
            self->resetTitles();
            self->refreshWarnings();
        };
        field->onRecordingChange = [self, field](bool recording) {
            if (!self) return;
            // One field records at a time: starting another ends the first.
            if (recording)
                for (ShortcutField* f : self->fields_)
                    if (f != field) f->stop();
            emit self->recordingChanged(recording);
        };
        field->validate = [self, action](const Shortcut& s) -> std::optional<QString> {
            if (!self) return std::nullopt;
            return conflict(s, action);
        };
        auto* warn = new QLabel();
        warn->setObjectName(QString("warning.%1").arg(uint32_t(action)));
        warn->setPixmap(warningTriangle(devicePixelRatioF()));
        warn->setAccessibleName(tr("Unavailable"));
        QSizePolicy keep = warn->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        warn->setSizePolicy(keep);
        fields_.append(field);
        warnings_.insert(action, warn);
        row(tr("%1:").arg(title(action)), {field, warn});
    }
    // Which shortcuts cannot be had, said in words where the triangles only mark them.
    held_ = note(QString());
    held_->setObjectName("heldShortcuts");
    spacer();
    auto* restore = new QPushButton(tr("Restore Defaults"));
    restore->setObjectName("restoreDefaults");
    restore->setAutoDefault(false);
    connect(restore, &QPushButton::clicked, this, &ShortcutsPane::resetAll);
    row("", {restore});
    note(
        tr("Click a shortcut, then press the new keys (include Ctrl, Alt or Super). Press Backspace to remove a "
           "shortcut, Esc to cancel. Press a recording or scrolling-capture shortcut again to finish."));
    // Where the desktop binds no keys for us, how to bind the verbs stays here to be read again.
    bindVerbs_ = note(QString());
    bindVerbs_->setObjectName("bindVerbs");
    bindVerbs_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    refreshWarnings();
}

// A field still recording is stopped while the pane can still say so: the field's own
// destructor runs after the pane's part of the object is gone.
ShortcutsPane::~ShortcutsPane() { stopAll(); }

void ShortcutsPane::reload() {
    resetTitles();
    refreshWarnings();
}

void ShortcutsPane::stopAll() {
    for (ShortcutField* f : fields_) f->stop();
}

void ShortcutsPane::refreshWarnings() {
    const QSet<ShortcutAction> failed = HotKeys::failedShortcuts();
    for (auto it = warnings_.cbegin(); it != warnings_.cend(); ++it) it.value()->setVisible(failed.contains(it.key()));
    // Known late on some desktops: a portal that cannot serve shortcuts says so when asked.
    const QString hint = platform::globalHotKeysHint();
    setNoteText(bindVerbs_, hint);
    bindVerbs_->setVisible(!hint.isEmpty());
    // Without global shortcuts every one fails: the note on the verbs says what to do then.
    QStringList held;
    for (ShortcutAction a : kShortcutActions) {
        const std::optional<Shortcut> s = Shortcut::load(a);
        if (!hint.isEmpty() || !s || !failed.contains(a)) continue;
        held << (Shortcut::heldByEarlierAction(a)
                     ? tr("%1 is already the shortcut of an action above, so “%2” has none.")
                     : tr("%1 is already used by the desktop or another app, so “%2” has no shortcut."))
                    .arg(s->display(), title(a));
    }
    if (!held.isEmpty()) held << tr("Pick a different one.");
    setNoteText(held_, held.join('\n'));
    held_->setVisible(!held.isEmpty());
    const QString why = hint.isEmpty()
                            ? tr("This shortcut is already used by the desktop or another app. Pick a different one.")
                            : tr("This desktop gives Orvindel no global shortcuts: bind the command in its "
                                 "keyboard settings (see below).");
    for (QWidget* w : std::as_const(warnings_)) w->setToolTip(why);
}

void ShortcutsPane::resetAll() {
    stopAll();
    (void)reportWrite(Shortcut::resetAll());  // what could be reset is; the titles show the stored state
    emit shortcutsChanged();
    resetTitles();
    refreshWarnings();
}

std::optional<QString> ShortcutsPane::conflict(const Shortcut& candidate, ShortcutAction action) {
    for (ShortcutAction other : kShortcutActions) {
        // An action does not conflict with itself, so typing its present combination again is
        // accepted.
        if (other == action) continue;
        const std::optional<Shortcut> s = Shortcut::load(other);
        // Compares the physical key and the modifiers, not the character text. An action without a
        // shortcut loads as empty and cannot conflict.
        if (s && s->keyCode == candidate.keyCode && s->carbonMods == candidate.carbonMods) return tr("Already used");
    }
    return std::nullopt;
}

void ShortcutsPane::resetTitles() {
    for (ShortcutField* f : fields_) f->resetTitle();
}
