#include "platform/wayland/SwayHelperWindows.h"

#include "platform/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <unistd.h>

namespace platform::wayland {
namespace {

QString pidCriterion() { return QString("pid=%1").arg(qint64(getpid())); }

QString positionOf(const QRect& r) { return QString("move absolute position %1 %2").arg(r.x()).arg(r.y()); }

// Looks for the node titled `title`; on the way, `workspace` is the workspace that holds it.
bool findNode(const QJsonObject& node, const QString& title, QJsonObject& workspace) {
    if (node["type"] == "workspace") workspace = node;
    if (node["name"].toString() == title && node.contains("pid")) return true;
    for (const char* key : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node[key].toArray())
            if (findNode(child.toObject(), title, workspace)) return true;
    return false;
}

QJsonObject childById(const QJsonObject& node, qint64 id) {
    for (const char* key : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node[key].toArray())
            if (child.toObject()["id"].toInteger() == id) return child.toObject();
    return {};
}

}  // namespace

qint64 previousFocus(const QByteArray& treeJson, const QString& ownTitle) {
    QJsonObject workspace;
    if (!findNode(QJsonDocument::fromJson(treeJson).object(), ownTitle, workspace) || workspace.isEmpty()) return 0;
    // Each container lists its children by how recently they had the focus: follow that down
    // from the workspace, past our own window and the other helpers.
    for (const QJsonValue& id : workspace["focus"].toArray()) {
        QJsonObject node = childById(workspace, id.toInteger());
        if (node.isEmpty() || node["name"].toString().startsWith(SwayHelperWindows::titlePrefix())) continue;
        while (!node.contains("pid")) {
            const QJsonArray focus = node["focus"].toArray();
            if (focus.isEmpty()) break;
            node = childById(node, focus.first().toInteger());
        }
        if (node.contains("pid")) return node["id"].toInteger();
    }
    return 0;
}

QString SwayHelperWindows::titlePrefix() { return QStringLiteral("orvindel-helper "); }

SwayHelperWindows::SwayHelperWindows() = default;

void SwayHelperWindows::prepare(QWindow* window, HelperRole role, const QRect& global) {
    if (!window) return;
    if (!patternsSet_) {
        // Set once for the process; sway keeps its rules until it exits. Only our own titles go
        // into them, never outside text.
        patternsSet_ = ipc_.run(QString("no_focus [%1 title=\"^%2(passive|clickable) \"]").arg(pidCriterion(), titlePrefix()));
        if (!patternsSet_) qCWarning(lcPlatform, "sway did not take the helper windows' focus rule");
    }
    Entry& e = entries_[window];
    const bool fresh = !e.window;
    e.window = window;
    e.role = role;
    window->setGeometry(global);
    e.rect = global;
    e.mapped = window->isVisible();
    ruleFor(e);
    if (!fresh) return;
    const auto changed = [this, window] { follow(window); };
    connect(window, &QWindow::xChanged, this, changed);
    connect(window, &QWindow::yChanged, this, changed);
    connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
        auto it = entries_.find(window);
        if (it == entries_.end()) return;
        it->second.mapped = visible;
        // Shown again (after a grab, say), it is mapped anew: the rule must say where it is now.
        if (!visible) ruleFor(it->second);
    });
    connect(window, &QWindow::activeChanged, this, [this, window] {
        auto it = entries_.find(window);
        if (it != entries_.end() && window->isActive() && it->second.role == HelperRole::Clickable)
            handBackFocus(it->second);
    });
    connect(window, &QObject::destroyed, this, [this, window] { entries_.erase(window); });
}

void SwayHelperWindows::ruleFor(Entry& e) {
    const char* kind = e.role == HelperRole::Keyboard ? "keyboard" : e.role == HelperRole::Clickable ? "clickable" : "passive";
    // The place is part of the title, and one rule serves every window put at that place (the
    // tiles' slots, a toast's spot): sway keeps its rules, and they grow with the places, not with
    // the windows shown. The serial keeps each title unique for the moves.
    const QString place = QString("%1%2 at %3 %4 n").arg(titlePrefix(), kind).arg(e.rect.x()).arg(e.rect.y());
    e.title = place + QString::number(++serial_);
    e.window->setTitle(e.title);
    if (rulesSet_.contains(place)) return;
    // The commands are quoted: unquoted, sway would run all but the first at once, here.
    const QString rule = QString("for_window [%1 title=%2] \"floating enable, border none, sticky enable, %3\"")
                             .arg(pidCriterion(), swayQuoted("^" + place + "[0-9]+$"), positionOf(e.rect));
    if (ipc_.run(rule)) rulesSet_.insert(place);
    else qCWarning(lcPlatform, "sway did not take the rule for %s", qUtf8Printable(e.title));
}

void SwayHelperWindows::follow(QWindow* window) {
    auto it = entries_.find(window);
    if (it == entries_.end() || window->geometry() == it->second.rect) return;
    if (flushQueued_) return;
    flushQueued_ = true;
    // An animation moves a window once a frame: the moves of one turn of the event loop go as one.
    QTimer::singleShot(0, this, &SwayHelperWindows::flush);
}

void SwayHelperWindows::flush() {
    flushQueued_ = false;
    QStringList moves;
    for (auto& [key, e] : entries_) {
        if (!e.window || e.window->geometry() == e.rect) continue;
        e.rect = e.window->geometry();
        if (!e.mapped) ruleFor(e);
        else moves << QString("[%1 title=%2] %3").arg(pidCriterion(), swayQuoted("^" + e.title + "$"), positionOf(e.rect));
    }
    if (!moves.isEmpty() && !ipc_.run(moves.join("; ")))
        qCDebug(lcPlatform, "sway did not move a helper window (it may just have been unmapped)");
}

void SwayHelperWindows::handBackFocus(const Entry& e) {
    const std::optional<QByteArray> tree = ipc_.send(SwayIpc::GetTree);
    if (!tree) return;
    if (const qint64 id = previousFocus(*tree, e.title)) ipc_.run(QString("[con_id=%1] focus").arg(id));
}

std::optional<QRect> SwayHelperWindows::placedAt(const QWindow* window) const {
    const auto it = entries_.find(window);
    if (it == entries_.end() || !it->second.window) return std::nullopt;
    return it->second.rect;
}

}  // namespace platform::wayland
