// Loads the text-recognition module on first use and stands in for it when it cannot be loaded.
#include "platform/ModuleLoader.h"
#include "platform/OcrEngine.h"

namespace platform {
namespace {

class UnavailableOcr final : public OcrEngine {
public:
    explicit UnavailableOcr(QString why) : why_("Text recognition is not available: " + std::move(why)) {}
    Status available(const OcrOptions&) override { return Status::failure(why_); }
    QStringList installedLanguages(const OcrOptions&) override { return {}; }
    Result<QList<OcrLine>> readLines(const QImage&, OcrLayout, const OcrOptions&) override {
        return Result<QList<OcrLine>>::failure(why_);
    }

private:
    QString why_;
};

}  // namespace

OcrEngine& ocrEngine() {
    static OcrEngine* engine = []() -> OcrEngine* {
        using Entry = OcrEngine* (*)();
        Result<void*> entry = loadModuleEntry("liborvindel-ocr.so", "orvindel_ocr_engine");
        if (entry) {
            if (OcrEngine* e = reinterpret_cast<Entry>(*entry)()) return e;
        }
        static UnavailableOcr unavailable(entry ? QString("the module gave no engine") : entry.error());
        return &unavailable;
    }();
    return *engine;
}

}  // namespace platform
