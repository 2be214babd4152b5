// Loads the text-recognition module on first use and stands in for it when it cannot be loaded.
#include "platform/ModuleLoader.h"
#include "platform/OcrEngine.h"

#include <QCoreApplication>

namespace platform {
namespace {

class UnavailableOcr final : public OcrEngine {
public:
    explicit UnavailableOcr(QString why)
        : why_(QCoreApplication::translate("OcrLoader", "Text recognition is not available: %1").arg(why)) {}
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
    // The initialiser runs once, also when several threads call first together, so a failed load
    // is remembered like a successful one and not tried again.
    static OcrEngine* engine = []() -> OcrEngine* {
        using Entry = OcrEngine* (*)();
        Result<void*> entry = loadModuleEntry("liborvindel-ocr.so", "orvindel_ocr_engine");
        if (entry) {
            if (OcrEngine* e = reinterpret_cast<Entry>(*entry)()) return e;
        }
        // Static because its address outlives the lambda. It is built only on this path; entry
        // still holds a value here when the module loaded but its function returned null.
        static UnavailableOcr unavailable(entry ? QCoreApplication::translate("OcrLoader", "the module gave no engine")
                                                : entry.error());
        return &unavailable;
    }();
    return *engine;
}

}  // namespace platform
