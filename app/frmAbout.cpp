/*
 * Builds the modal about box in code: the drawn logo on the left; on the right the title, version,
 * legal notice and company from platform::version, a fixed warning, and an OK button that accepts
 * the dialog.
 */
#include "app/frmAbout.h"

#include "app/Logo.h"
#include "platform/VersionInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Names the label so findChild can reach it, and wraps long text such as the notice.
QLabel* makeLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}
} // namespace

QString VersionText() {
    using namespace platform::version;
    // Example: major 2, minor 1, revision 30 give "2.1.30".
    return QStringLiteral("%1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision);
}

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
    using namespace platform::version;
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About %1").arg(QLatin1String(kTitle)));
    setModal(true);

    auto* layout = new QHBoxLayout(this);
    auto* picture = makeLabel("lpAppImage", QString(), this);
    picture->setPixmap(catalogixLogo(96));
    picture->setAlignment(Qt::AlignTop);
    layout->addWidget(picture);

    auto* texts = new QVBoxLayout();
    QLabel* title = makeLabel("lbAppTitle", QLatin1String(kTitle), this);
    QFont bold = title->font();
    bold.setBold(true);
    // The title font is the label's default, bold and 1.4 times as large.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    title->setFont(bold);
    texts->addWidget(title);
    texts->addWidget(makeLabel("lbAppVersion", QStringLiteral("Version ") + VersionText(), this));
    texts->addWidget(makeLabel("lbAppCopyright", QLatin1String(kLegalNotice), this));
    texts->addWidget(makeLabel("lbCompany", QLatin1String(kCompany), this));
    texts->addSpacing(12);
    texts->addWidget(makeLabel(
        "lbTemp",
        QStringLiteral("Warning: this program is protected by copyright law. Unauthorized "
                       "reproduction or distribution of this program, or any portion of it, "
                       "may result in civil and criminal penalties."),
        this));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    texts->addWidget(ok, 0, Qt::AlignRight);
    // Stretch factor 1 gives the text column the room left beside the picture.
    layout->addLayout(texts, 1);
}
