#pragma once

#include <memory>

class QPrinter;
class QWidget;

// The printers of the system, behind one seam so that tests and headless runs print to a PDF
// file instead.
namespace platform {

class PrinterSeam {
public:
    virtual ~PrinterSeam() = default;
    // Whether any printer is installed.
    virtual bool printerInstalled() = 0;
    // A printer set up for the default printer.
    virtual std::unique_ptr<QPrinter> makePrinter() = 0;
    // Lets the user choose the printer, the page range and the copies for `printer`; false when
    // the user cancels.
    virtual bool choose(QPrinter& printer, QWidget* parent) = 0;
};

// The system's printers and print dialog.
PrinterSeam& printers();

// Routes printing to `seam` (not owned) for the lifetime of the object, then restores the
// previous one.
class ScopedPrinterSeam {
public:
    explicit ScopedPrinterSeam(PrinterSeam& seam);
    ~ScopedPrinterSeam();
    ScopedPrinterSeam(const ScopedPrinterSeam&) = delete;
    ScopedPrinterSeam& operator=(const ScopedPrinterSeam&) = delete;

private:
    PrinterSeam* m_previous;
};

} // namespace platform
