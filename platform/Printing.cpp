/*
 * printers() returns whichever PrinterSeam a function-local static pointer holds, which starts at
 * the system implementation. Each ScopedPrinterSeam saves that pointer, replaces it, and puts the
 * saved one back on destruction. Nested scopes therefore unwind in reverse order.
 */
#include "platform/Printing.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

namespace {
class SystemPrinters : public PrinterSeam {
public:
    bool printerInstalled() override { return !QPrinterInfo::availablePrinterNames().isEmpty(); }
    std::unique_ptr<QPrinter> makePrinter() override {
        return std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    bool choose(QPrinter& printer, QWidget* parent) override {
        QPrintDialog dialog(&printer, parent);
        dialog.setOptions(
            QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage |
            QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
        return dialog.exec() == QDialog::Accepted;
    }
};

SystemPrinters& systemPrinters() {
    static SystemPrinters seam;
    return seam;
}

PrinterSeam*& current() {
    // Initialised once, on first use; later calls return the same pointer, which ScopedPrinterSeam
    // reassigns.
    static PrinterSeam* seam = &systemPrinters();
    return seam;
}
} // namespace

PrinterSeam& printers() {
    return *current();
}

ScopedPrinterSeam::ScopedPrinterSeam(PrinterSeam& seam) : m_previous(current()) {
    current() = &seam;
}

ScopedPrinterSeam::~ScopedPrinterSeam() {
    current() = m_previous;
}

} // namespace platform
