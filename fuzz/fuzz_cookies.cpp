// The preference cookies: any cookie string and any stored value read back without harm, and the
// opacity read is always a number from 0 to 1.
#include "fuzz_input.h"
#include "state/cookie_manager.h"
#include "state/cookie_store.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzzText(data, size);

    // Over the fuzzed text as a whole cookie string.
    for (const QString& name : { CookieManager::columnVisibilityName, CookieManager::tableOpacityName }) {
        const std::optional<QString> value = CookieManager::readCookie(name, text);
        if (value && !text.contains(name + u'='))
            std::abort();
    }

    // Through the store: the fuzzed text as a definition, and as the value of each preference.
    CookieStore& store = CookieStore::instance();
    store.useStorageForTests(QString()); // in memory, empty
    store.assign(text);
    store.assign(CookieManager::columnVisibilityName + u'=' + text);
    store.assign(CookieManager::tableOpacityName + u'=' + text);
    const CookieManager::ColumnVisibility columns = CookieManager::readColumnVisibility();
    Q_UNUSED(columns);
    const double opacity = CookieManager::getTableOpacity();
    if (!(opacity >= 0.0 && opacity <= 1.0))
        std::abort();
    (void)store.cookieString();
    return 0;
}
