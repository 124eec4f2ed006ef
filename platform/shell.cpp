#include "platform/shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace calvora {

bool OpenLink(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    // Only web addresses: this is the maker's page, never a local file or a program.
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

}  // namespace calvora
