/*
 * Flattens sway's layout tree into a front-to-back list of window rectangles. swayWindowRects
 * fetches the tree over a connection that lasts for that one request and hands it on with this
 * process's pid; a failed request gives an empty list. The recursive walk sorts views into three
 * lists, which are joined at the end.
 */
#include "platform/wayland/SwayWindowList.h"

#include "platform/wayland/SwayIpc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

namespace platform::wayland {
namespace {

// Missing fields read as 0, which gives an empty rectangle that collect then skips.
QRect rectOf(const QJsonObject& node) {
    const QJsonObject r = node["rect"].toObject();
    return QRect(r["x"].toInt(), r["y"].toInt(), r["width"].toInt(), r["height"].toInt());
}

// Views of one workspace in stacking order, top first: the full-screen one, then the floating
// ones (sway lists them bottom to top), then the tiled ones.
void collect(const QJsonObject& node, qint64 ownPid, QList<QRect>& fullscreen, QList<QRect>& floating,
             QList<QRect>& tiled, bool inFloating) {
    // Plain containers carry no pid, so they are only walked through.
    const bool isView = node.contains("pid") && (node["type"] == "con" || node["type"] == "floating_con");
    if (isView) {
        // A node without the field counts as visible.
        const bool visible = node["visible"].toBool(true);
        if (visible && node["pid"].toInteger() != ownPid && !rectOf(node).isEmpty()) {
            if (node["fullscreen_mode"].toInt() != 0) fullscreen.append(rectOf(node));
            else if (inFloating) floating.prepend(rectOf(node));
            else tiled.append(rectOf(node));
        }
    }
    for (const QJsonValue& child : node["nodes"].toArray())
        collect(child.toObject(), ownPid, fullscreen, floating, tiled, inFloating);
    for (const QJsonValue& child : node["floating_nodes"].toArray())
        collect(child.toObject(), ownPid, fullscreen, floating, tiled, true);
}

}  // namespace

QList<QRect> windowRectsFromTree(const QByteArray& treeJson, qint64 ownPid) {
    QList<QRect> fullscreen, floating, tiled;
    collect(QJsonDocument::fromJson(treeJson).object(), ownPid, fullscreen, floating, tiled, false);
    return fullscreen + floating + tiled;
}

bool swayWindowListAvailable() { return SwayIpc::named(); }

QList<QRect> swayWindowRects() {
    const std::optional<QByteArray> tree = SwayIpc().send(SwayIpc::GetTree);
    return tree ? windowRectsFromTree(*tree, qint64(getpid())) : QList<QRect>{};
}

}  // namespace platform::wayland
