// The text recogniser on Tesseract 5 (LSTM engine).
#include "platform/OcrEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {

struct ApiDeleter {
    void operator()(tesseract::TessBaseAPI* api) const {
        api->End();
        delete api;
    }
};
using ApiPtr = std::unique_ptr<tesseract::TessBaseAPI, ApiDeleter>;

struct TextDeleter {
    void operator()(char* text) const { delete[] text; }
};
using TextPtr = std::unique_ptr<char[], TextDeleter>;

// Tesseract's data: an explicit folder wins, then TESSDATA_PREFIX (which Tesseract 5 reads as the
// folder itself), then the places Debian and source builds install it.
QString dataFolder(const OcrOptions& options) {
    if (!options.dataPath.isEmpty()) return options.dataPath;
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefix.isEmpty()) {
        if (QFileInfo::exists(prefix + "/tessdata/eng.traineddata")) return prefix + "/tessdata";
        return prefix;
    }
    const char* const candidates[] = {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                                      "/usr/share/tessdata", "/usr/local/share/tessdata"};
    for (const char* c : candidates)
        if (QFileInfo::exists(QString::fromLatin1(c) + "/eng.traineddata")) return QString::fromLatin1(c);
    return QString::fromLatin1(candidates[0]);
}

bool installed(const QString& folder, const QString& language) {
    return QFileInfo(folder + "/" + language + ".traineddata").isFile();
}

// Everything that a loaded recogniser is bound to; recognisers are kept per set.
struct Setup {
    QString folder;
    QString languages;  // "eng+deu"
    bool dictionaries = true;

    std::string key() const { return (folder + '|' + languages + '|' + (dictionaries ? '1' : '0')).toStdString(); }
};

// Tesseract spreads parts of its line model over OpenMP threads. Callers already read separate
// lines on separate threads, and a second layer of threads under each only makes them wait on one
// another (most of the time goes into spinning), so every call keeps Tesseract to its own thread.
// The setting belongs to the calling thread.
void oneThreadHere() {
    // Its regions name their own thread counts, which only a limit on active levels overrides.
    omp_set_max_active_levels(0);
    omp_set_num_threads(1);
}

// Quiet: Tesseract's own diagnostics would otherwise go to the console.
void silence(tesseract::TessBaseAPI& api) { api.SetVariable("debug_file", "/dev/null"); }

// Tesseract wants tightly described 8-bit rows; QImage rows are 32-bit aligned, which it accepts
// through the bytes-per-line argument. The pixels are copied into Tesseract's own image.
void setImage(tesseract::TessBaseAPI& api, const QImage& gray) {
    api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    // Screens have no physical resolution; a fixed one keeps Tesseract from guessing (and saying so).
    api.SetSourceResolution(300);
}

class TesseractEngine final : public OcrEngine {
public:
    Status available(const OcrOptions& options) override {
        const QString folder = dataFolder(options);
        const QString first = options.languages.value(0, QStringLiteral("eng"));
        if (!installed(folder, first)) {
            return Status::failure(
                QCoreApplication::translate("TesseractEngine",
                                            "the language data %1.traineddata is missing from %2 (Debian package "
                                            "tesseract-ocr-%1)")
                    .arg(first, QDir::toNativeSeparators(folder)));
        }
        return Done{};
    }

    QStringList installedLanguages(const OcrOptions& options) override {
        QStringList out;
        const QDir dir(dataFolder(options));
        for (const QFileInfo& f : dir.entryInfoList({"*.traineddata"}, QDir::Files, QDir::Name))
            out << f.completeBaseName();
        return out;
    }

    Result<QList<OcrLine>> readLines(const QImage& gray, OcrLayout layout, const OcrOptions& options) override {
        if (gray.format() != QImage::Format_Grayscale8) return Result<QList<OcrLine>>::failure("not a grayscale image");
        Result<Lease> lease = take(options);
        if (!lease) return Result<QList<OcrLine>>::failure(lease.error());
        tesseract::TessBaseAPI& api = *lease->api;
        oneThreadHere();
        if (layout == OcrLayout::singleLine) {
            api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
            // The caller has already turned light-on-dark text around; a second, inverted pass
            // over doubtful lines would only cost time.
            api.SetVariable("tessedit_do_invert", "0");
        } else {
            api.SetPageSegMode(tesseract::PSM_AUTO);
            api.SetVariable("tessedit_do_invert", "1");
        }
        setImage(api, gray);
        QList<OcrLine> lines;
        if (api.Recognize(nullptr) == 0) lines = collect(api);
        api.Clear();
        return lines;
    }

private:
    struct Lease {
        TesseractEngine* engine = nullptr;
        std::string key;
        ApiPtr api;
        Lease(TesseractEngine* e, std::string k, ApiPtr a) : engine(e), key(std::move(k)), api(std::move(a)) {}
        Lease(Lease&& o) noexcept : engine(o.engine), key(std::move(o.key)), api(std::move(o.api)) {
            o.engine = nullptr;
        }
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (engine && api) engine->giveBack(key, std::move(api));
        }
    };

    // A loaded recogniser for these options: an idle one if there is one, otherwise a new one.
    Result<Lease> take(const OcrOptions& options) {
        if (Status s = available(options); !s) return Result<Lease>::failure(s.error());
        Setup setup;
        setup.folder = dataFolder(options);
        setup.dictionaries = options.dictionaries;
        QStringList langs;
        for (const QString& l : options.languages)
            if (!langs.contains(l) && installed(setup.folder, l)) langs << l;
        if (langs.isEmpty()) langs << QStringLiteral("eng");
        setup.languages = langs.join('+');
        const std::string key = setup.key();
        {
            std::lock_guard lock(mutex_);
            auto& idle = idle_[key];
            if (!idle.empty()) {
                ApiPtr api = std::move(idle.back());
                idle.pop_back();
                return Lease(this, key, std::move(api));
            }
        }
        Result<ApiPtr> api = load(setup);
        if (!api) return Result<Lease>::failure(api.error());
        return Lease(this, key, std::move(*api));
    }

    void giveBack(const std::string& key, ApiPtr api) {
        std::lock_guard lock(mutex_);
        idle_[key].push_back(std::move(api));
    }

    static Result<ApiPtr> load(const Setup& setup) {
        ApiPtr api(new tesseract::TessBaseAPI);
        const char* flag = setup.dictionaries ? "1" : "0";
        // Init-only settings: which word lists are loaded is fixed when the model loads.
        std::vector<std::string> names{"debug_file", "load_system_dawg", "load_freq_dawg"};
        std::vector<std::string> values{"/dev/null", flag, flag};
        if (!setup.dictionaries) {
            for (const char* n : {"load_punc_dawg", "load_number_dawg", "load_unambig_dawg", "load_bigram_dawg"}) {
                names.emplace_back(n);
                values.emplace_back("0");
            }
        }
        const QByteArray folder = QFile::encodeName(setup.folder);
        const QByteArray langs = setup.languages.toLatin1();
        if (api->Init(folder.constData(), langs.constData(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values,
                      false) != 0) {
            return Result<ApiPtr>::failure(
                QCoreApplication::translate("TesseractEngine", "the language data in %1 could not be loaded")
                    .arg(QDir::toNativeSeparators(setup.folder)));
        }
        silence(*api);
        return api;
    }

    // The recognised lines with their symbols, in Tesseract's reading order.
    static QList<OcrLine> collect(tesseract::TessBaseAPI& api) {
        QList<OcrLine> lines;
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (!it) return lines;
        constexpr auto symbolLevel = tesseract::RIL_SYMBOL;
        OcrLine* line = nullptr;
        do {
            if (it->Empty(symbolLevel)) continue;
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE) || !line) {
                lines.append(OcrLine{});
                line = &lines.back();
                int l = 0, t = 0, r = 0, b = 0;
                if (it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b))
                    line->box = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
                line->confidence = it->Confidence(tesseract::RIL_TEXTLINE);
            } else if (it->IsAtBeginningOf(tesseract::RIL_WORD) && !line->text.isEmpty()) {
                line->text += QLatin1Char(' ');
            }
            TextPtr utf8(it->GetUTF8Text(symbolLevel));
            if (!utf8) continue;
            const QString symbol = QString::fromUtf8(utf8.get());
            if (symbol.isEmpty()) continue;
            OcrSymbol s;
            s.begin = int(line->text.size());
            line->text += symbol;
            s.end = int(line->text.size());
            int l = 0, t = 0, r = 0, b = 0;
            if (it->BoundingBox(symbolLevel, &l, &t, &r, &b) && r > l && b > t)
                s.box = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
            line->symbols.append(s);
        } while (it->Next(symbolLevel));
        QList<OcrLine> kept;
        for (OcrLine& l : lines)
            if (!l.text.trimmed().isEmpty()) kept.append(std::move(l));
        return kept;
    }

    std::mutex mutex_;
    std::map<std::string, std::vector<ApiPtr>> idle_;
};

}  // namespace

}  // namespace platform

// The entry point of the text-recognition module, the one symbol it exports.
extern "C" __attribute__((visibility("default"))) platform::OcrEngine* orvindel_ocr_engine() {
    static platform::TesseractEngine engine;
    return &engine;
}
