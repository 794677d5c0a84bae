/*
 * Draws the start-up splash and orders the program's start around it. The constructor lays out a
 * frameless window: a boxed frame with the logo on the left and a column of labels on the right.
 * Load shows the splash and lets it paint once. It then runs the wizard's preparation
 * synchronously before showing the wizard and closing the splash.
 */
#include "app/frmSplash.h"

#include "app/Logo.h"
#include "app/frmOptions.h"
#include "platform/MousePointer.h"
#include "platform/VersionInfo.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel* makeLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
} // namespace

frmSplash::frmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    outer->addWidget(frame);

    auto* layout = new QHBoxLayout(frame);
    auto* logo = makeLabel("imgLogo", QString(), frame);
    logo->setPixmap(catalogixLogo(128));
    layout->addWidget(logo);

    auto* texts = new QVBoxLayout();
    auto* product = makeLabel("lblProductName", QStringLiteral("Catalogix"), frame);
    QFont big = product->font();
    // The product name is drawn at 2.2 times the label's default point size, in bold.
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    product->setFont(big);
    texts->addWidget(makeLabel("lblCompanyProduct", QStringLiteral("Ostwick"), frame));
    texts->addWidget(product);
    texts->addWidget(makeLabel("Label1", QStringLiteral("Database documentation wizard"), frame));
    // The stretch pushes the company and legal lines to the bottom of the column.
    texts->addStretch(1);
    texts->addWidget(makeLabel("lblCompany", QStringLiteral("Ostwick"), frame));
    texts->addWidget(
        makeLabel("lblCopyright", QLatin1String(platform::version::kLegalNotice), frame));
    layout->addLayout(texts);
}

void frmSplash::Load(frmOptions& wizard) {
    platform::setMousePointer(platform::kPointerHourglass);
    show();
    // The one explicit yield of the start-up: let the splash paint before the work starts.
    QApplication::processEvents();
    wizard.InitWizard();
    wizard.show();
    // The splash closes only after the wizard is shown, so a window stays on screen throughout;
    // the pointer goes back to normal last.
    close();
    platform::setMousePointer(platform::kPointerDefault);
}
