#include "recognition/ScreenCorpus.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace corpus {
namespace {

struct Theme {
    QColor ground, ink, muted, panel, panelInk, border, field;
};

Theme themeOf(bool dark) {
    if (dark)
        return {QColor(0x1e, 0x1f, 0x22), QColor(0xdc, 0xdd, 0xe0), QColor(0x94, 0x9b, 0xa4), QColor(0x2b, 0x2d, 0x31),
                QColor(0xb5, 0xba, 0xc1), QColor(0x4a, 0x4d, 0x52), QColor(0x11, 0x12, 0x14)};
    return {QColor(0xff, 0xff, 0xff), QColor(0x1f, 0x23, 0x28), QColor(0x6e, 0x77, 0x81), QColor(0x1e, 0x1f, 0x22),
            QColor(0xc9, 0xcc, 0xd1), QColor(0xd0, 0xd7, 0xde), QColor(0xf6, 0xf8, 0xfa)};
}

std::optional<PrivacyKind> kindNamed(const QString& name) {
    for (PrivacyKind k : kAllPrivacyKinds)
        if (privacyKindName(k) == name) return k;
    return std::nullopt;
}

// Draws marked-up text in scale-1 coordinates onto an image of any scale, and keeps the lines
// and items it drew. Mark-up: «kind|text» a planted item of that kind, ‹text› a look-alike.
class Canvas {
public:
    Canvas(Screen& screen, const Look& look, QSize size) : screen_(screen), look_(look), theme_(themeOf(look.dark)) {
        screen_.image =
            QImage(QSize(int(size.width() * look.scale), int(size.height() * look.scale)), QImage::Format_RGB32);
        screen_.image.fill(theme_.ground);
        painter_.begin(&screen_.image);
        painter_.setRenderHint(QPainter::TextAntialiasing);
        painter_.setRenderHint(QPainter::Antialiasing);
        painter_.scale(look.scale, look.scale);
    }
    ~Canvas() { painter_.end(); }

    const Theme& theme() const { return theme_; }

    QFont font(int pixelSize, const QString& family, bool bold = false) const {
        QFont f(family);
        f.setPixelSize(pixelSize);
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }
    QFont page(bool bold = false) const { return font(look_.pixelSize, look_.family, bold); }

    void fill(const QRectF& r, const QColor& c, double radius = 0) {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(c);
        if (radius > 0) painter_.drawRoundedRect(r, radius, radius);
        else painter_.drawRect(r);
    }
    void frame(const QRectF& r, const QColor& ground, const QColor& border) {
        painter_.setPen(QPen(border, 1));
        painter_.setBrush(ground);
        painter_.drawRoundedRect(r, 3, 3);
    }

    // Draws one piece of text with its top at y; returns its plain text and advances nothing.
    QString text(double x, double y, const QString& marked, const QColor& ink, const QFont& font) {
        static const QRegularExpression mark(QStringLiteral("«(\\w+)\\|([^»]*)»|‹([^›]*)›"));
        QString plain;
        struct Span {
            int begin, end;
            std::optional<PrivacyKind> kind;
        };
        QList<Span> spans;
        int last = 0;
        for (auto it = mark.globalMatch(marked); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            plain += marked.mid(last, m.capturedStart() - last);
            const bool planted = m.capturedLength(1) > 0;
            const QString inner = planted ? m.captured(2) : m.captured(3);
            spans.append({int(plain.size()), int(plain.size() + inner.size()),
                          planted ? kindNamed(m.captured(1)) : std::nullopt});
            plain += inner;
            last = int(m.capturedEnd());
        }
        plain += marked.mid(last);
        painter_.setFont(font);
        painter_.setPen(ink);
        const QFontMetricsF fm(font, &screen_.image);
        painter_.drawText(QPointF(x, y + fm.ascent()), plain);
        for (const Span& s : spans) {
            const double x0 = x + fm.horizontalAdvance(plain.left(s.begin));
            const double x1 = x + fm.horizontalAdvance(plain.left(s.end));
            const double k = look_.scale;
            screen_.items.append({plain.mid(s.begin, s.end - s.begin), s.kind,
                                  QRectF(x0 * k, y * k, (x1 - x0) * k, fm.height() * k).toAlignedRect()});
        }
        return plain;
    }
    double width(const QString& plain, const QFont& font) const {
        return QFontMetricsF(font, &screen_.image).horizontalAdvance(plain);
    }
    double lineHeight(const QFont& font) const { return QFontMetricsF(font, &screen_.image).height(); }

    // One row of pieces as a person reads it: one line of text.
    void row(const QStringList& pieces) { screen_.lines << pieces.join(QLatin1Char(' ')).simplified(); }

private:
    Screen& screen_;
    Look look_;
    Theme theme_;
    QPainter painter_;
};

QString mono(const Look& look) {
    return look.family.contains(QLatin1String("Mono")) ? look.family : QStringLiteral("DejaVu Sans Mono");
}

void chat(Canvas& c, const Look& look) {
    const Theme& t = c.theme();
    const QFont side = c.font(std::max(11, look.pixelSize - 2), look.family);
    const QFont body = c.page();
    const double sideW = 190;
    c.fill(QRectF(0, 0, sideW, 560), t.panel);
    double y = 20;
    for (const char* label : {"CHANNELS", "general", "deploys", "random", "DIRECT MESSAGES", "Jane Doe", "Build Bot"}) {
        const bool heading = QString::fromLatin1(label).isUpper();
        c.row({c.text(20, y, QString::fromLatin1(label), heading ? t.muted : t.panelInk, side)});
        y += c.lineHeight(side) * 1.6;
    }
    // Toolbar: buttons with light text on saturated grounds, and a plain one.
    const QFont button = c.font(look.pixelSize, look.family, true);
    double x = sideW + 24;
    QStringList bar;
    struct Button {
        const char* label;
        QColor ground, ink;
    };
    for (const Button& b : {Button{"Approve all", QColor(0x2d, 0xa4, 0x4e), Qt::white},
                            Button{"Reject", QColor(0xcf, 0x22, 0x2e), Qt::white}, Button{"Archive", t.field, t.ink}}) {
        const double w = c.width(QString::fromLatin1(b.label), button) + 28;
        const double h = c.lineHeight(button) + 12;
        c.fill(QRectF(x, 14, w, h), b.ground, 6);
        bar << c.text(x + 14, 20, QString::fromLatin1(b.label), b.ink, button);
        x += w + 16;
    }
    c.row(bar);
    const QStringList messages{
        "Jane: my email is «email|jane.doe@example.com», call me on «phone|+1 650 253 0000»",
        "Ops: the access key is «secret|AKIAIOSFODNN7EXAMPLE» for the backup job",
        "Ops: and the maps key «secret|AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY»",
        "Bot: «secret|xoxb-123456789012-1234567890123-AbCdEfGhIjKlMnOp»",
        "Release ‹v2.14.3› ships on ‹2026-12-19› and fixes ‹a1b2c3d› in the theme",
        "Session «secret|eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.dozjgNryP4J3jVmNHl0w5N»",
        "Order ‹48213377› was refunded, the header colour is ‹#1e1f22› now",
        "Build server at «ip|10.20.30.40» is back, build ‹10.2.3.456› passed",
    };
    y = 80;
    for (const QString& m : messages) {
        c.row({c.text(sideW + 24, y, m, t.ink, body)});
        y += c.lineHeight(body) * 1.7;
    }
}

void terminal(Canvas& c, const Look& look) {
    const Theme& t = c.theme();
    const QFont f = c.font(look.pixelSize, mono(look));
    const QColor ground = look.dark ? QColor(0x0c, 0x0c, 0x0c) : QColor(0xff, 0xff, 0xff);
    const QColor ink = look.dark ? QColor(0xcc, 0xcc, 0xcc) : QColor(0x1c, 0x1c, 0x1c);
    const QColor prompt = look.dark ? QColor(0x8a, 0xe2, 0x34) : QColor(0x26, 0x7f, 0x00);
    c.fill(QRectF(0, 0, 900, 560), ground);
    Q_UNUSED(t);
    const QStringList lines{
        "$ ls -l",
        "-rw-r--r-- 1 user user  4096 Dec 19 10:02 config.py",
        "drwxr-xr-x 3 user user  4096 Dec 18 17:45 server",
        "$ git status",
        "modified:   src/server/config.py",
        "$ export GITHUB_TOKEN=«secret|ghp_A1b2C3d4E5f6G7h8I9j0K1l2M3n4o5P6q7R8»",
        "$ curl -H 'Key: «secret|sk_live_4eC39HqLyjWDarjtT1zdp7dc»' api.example.com",
        "$ ssh deploy@«ip|10.20.30.40»",
        "Python ‹3.11.2›, checksum ‹9f86d081› ok",
        "$ echo $AWS_KEY",
        "«secret|AKIAI44QH8DHBEXAMPLE»",
    };
    double y = 16;
    const double h = c.lineHeight(f) * 1.25;
    for (const QString& l : lines) {
        if (l.startsWith('$')) {
            const QString who = QStringLiteral("user@host:~/src");
            c.text(16, y, who, prompt, f);
            const QString rest = c.text(16 + c.width(who, f), y, l, ink, f);
            c.row({who + rest});
        } else {
            c.row({c.text(16, y, l, ink, f)});
        }
        y += h;
    }
}

void config(Canvas& c, const Look& look) {
    const Theme& t = c.theme();
    const QFont f = c.font(look.pixelSize, mono(look));
    const QStringList lines{
        "[database]",
        "host         = «ip|192.168.10.20»",
        "password     = «password|Qx7!mRt2vLp9»",
        "api_key      = «secret|AIzaSyB-1cM8f3QkXwR7pLm2NvT5yZ9aD4eG6hJ»",
        "token        = «secret|3f9a8c41e0b27d65f1a9c3e8b40d72a6f5e1c9b8»",
        "version      = ‹2.14.3›",
        "color        = ‹#1e1f22›",
        "timeout      = 30",
        "admin_email  = «email|ops@example.org»",
        "",
        "[payments]",
        "secret_key   = «secret|sk_test_51HqLyjWDarjtT1zdp7dcXyZ»",
        "released     = ‹2026-12-19›",
    };
    double y = 20;
    const double h = c.lineHeight(f) * 1.3;
    for (const QString& l : lines) {
        if (!l.isEmpty()) c.row({c.text(24, y, l, t.ink, f)});
        y += h;
    }
}

void form(Canvas& c, const Look& look) {
    const Theme& t = c.theme();
    const QFont f = c.page();
    const QFont title = c.font(look.pixelSize + 6, look.family, true);
    c.row({c.text(40, 24, QStringLiteral("Checkout"), t.ink, title)});
    struct Field {
        const char* label;
        const char* value;
    };
    const Field fields[] = {
        {"Full name", "Jane Doe"},
        {"Email", "«email|jane.doe@example.com»"},
        {"Card number", "«card|4111 1111 1111 1111»"},
        {"Phone", "«phone|(650) 253-0000»"},
        {"IBAN", "«iban|GB82 WEST 1234 5698 7654 32»"},
        {"ID number", "«ssn|078-05-1120»"},
    };
    double y = 80;
    const double h = c.lineHeight(f);
    for (const Field& field : fields) {
        const QString label = c.text(40, y + 7, QString::fromUtf8(field.label), t.muted, f);
        c.frame(QRectF(180, y, 340, h + 14), t.field, t.border);
        const QString value = c.text(190, y + 7, QString::fromUtf8(field.value), t.ink, f);
        c.row({label, value});
        y += h + 30;
    }
    const QFont button = c.font(look.pixelSize, look.family, true);
    const double w = c.width(QStringLiteral("Pay now"), button) + 32;
    c.fill(QRectF(180, y, w, h + 14), QColor(0x09, 0x69, 0xda), 6);
    c.row({c.text(196, y + 7, QStringLiteral("Pay now"), Qt::white, button)});
    const QFont small = c.font(std::max(11, look.pixelSize - 2), look.family);
    c.row({c.text(40, y + h + 40, QStringLiteral("Order ‹48213377› placed on ‹2026-12-19›, total 42.50 EUR"), t.muted,
                  small)});
}

void table(Canvas& c, const Look& look) {
    const Theme& t = c.theme();
    const QFont f = c.page();
    const QFont head = c.font(look.pixelSize, look.family, true);
    const double columns[] = {24, 150, 330, 500, 640};
    const QStringList header{"Name", "Email", "Phone", "Host", "Updated"};
    const QList<QStringList> rows{
        {"Alice Smith", "«email|alice@corp.io»", "«phone|+44 20 7946 0958»", "«ip|172.16.4.21»", "‹2026-12-01›"},
        {"Bob Jones", "«email|bob.jones@mail.net»", "«phone|(415) 555-0132»", "«ip|10.0.0.12»", "‹v1.4.0›"},
        {"Carol White", "«email|carol@example.com»", "«phone|+49 30 901820»", "«ip|192.168.1.20»", "‹2026-11-30›"},
        {"Dan Brown", "no email", "ext. 42", "build-7", "‹3.2.1›"},
    };
    double y = 20;
    const double h = c.lineHeight(f) * 2;
    QStringList cells;
    for (int i = 0; i < header.size(); ++i) cells << c.text(columns[i], y, header[i], t.ink, head);
    c.row(cells);
    y += h;
    for (const QStringList& r : rows) {
        c.fill(QRectF(16, y - h * 0.25, 760, 1), t.border);
        cells.clear();
        for (int i = 0; i < r.size(); ++i) cells << c.text(columns[i], y, r[i], t.ink, f);
        c.row(cells);
        y += h;
    }
}

}  // namespace

QString kindName(Kind kind) {
    switch (kind) {
    case Kind::chat: return QStringLiteral("chat");
    case Kind::terminal: return QStringLiteral("terminal");
    case Kind::config: return QStringLiteral("config");
    case Kind::form: return QStringLiteral("form");
    case Kind::table: return QStringLiteral("table");
    }
    return {};
}

Screen draw(const Look& look) {
    Screen s;
    QString family = look.family;
    family.remove(' ');
    s.name = QStringLiteral("%1-%2-%3px-%4-x%5")
                 .arg(kindName(look.kind), family)
                 .arg(look.pixelSize)
                 .arg(look.dark ? "dark" : "light")
                 .arg(look.scale);
    s.userInterface = look.kind == Kind::chat || look.kind == Kind::form || look.kind == Kind::table;
    {
        const QSize size = look.kind == Kind::chat ? QSize(900, 560) : QSize(800, 460);
        Canvas c(s, look, size);
        switch (look.kind) {
        case Kind::chat: chat(c, look); break;
        case Kind::terminal: terminal(c, look); break;
        case Kind::config: config(c, look); break;
        case Kind::form: form(c, look); break;
        case Kind::table: table(c, look); break;
        }
    }
    return s;
}

namespace {

QRgb groundOf(const QImage& img, const QRect& r) {
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++counts[img.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

template <typename F>
void forInk(const QImage& image, const QRect& region, F&& f) {
    const QRect r = region & image.rect();
    if (r.isEmpty()) return;
    const QRgb ground = groundOf(image, r);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - qGray(ground)) > 64) f(QPoint(x, y));
}

}  // namespace

QRect inkIn(const QImage& image, const QRect& region) {
    QRect ink;
    forInk(image, region, [&](QPoint p) { ink |= QRect(p, QSize(1, 1)); });
    return ink;
}

QRect uncovered(const QImage& image, const QRect& region, const QList<QRect>& covers) {
    QRect out;
    forInk(image, region, [&](QPoint p) {
        if (std::none_of(covers.begin(), covers.end(), [&](const QRect& c) { return c.contains(p); }))
            out |= QRect(p, QSize(1, 1));
    });
    return out;
}

bool touched(const QImage& image, const QRect& region, const QList<QRect>& covers) {
    bool any = false;
    forInk(image, region, [&](QPoint p) {
        if (!any && std::any_of(covers.begin(), covers.end(), [&](const QRect& c) { return c.contains(p); }))
            any = true;
    });
    return any;
}

QList<Look> sweep() {
    QList<Look> out;
    for (Kind kind : {Kind::chat, Kind::form, Kind::table, Kind::terminal, Kind::config}) {
        const bool mono = kind == Kind::terminal || kind == Kind::config;
        const QStringList families = mono ? QStringList{"DejaVu Sans Mono", "Liberation Mono"}
                                          : QStringList{"DejaVu Sans", "Liberation Sans", "DejaVu Serif"};
        for (const QString& family : families)
            for (int size : {11, 13, 16})
                for (bool dark : {false, true})
                    for (double scale : {1.0, 2.0}) out.append({kind, family, size, dark, scale});
    }
    return out;
}

double wordRecall(const QStringList& expected, const QString& actual) {
    std::map<QString, int> have;
    for (const QString& w : actual.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) ++have[w];
    int total = 0, found = 0;
    for (const QString& line : expected)
        for (const QString& w : line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            ++total;
            auto it = have.find(w);
            if (it != have.end() && it->second > 0) {
                --it->second;
                ++found;
            }
        }
    return total ? double(found) / total : 1.0;
}

}  // namespace corpus
