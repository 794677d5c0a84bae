#pragma once

// For tests that read exported PDF files back with qpdf's library.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace testing_support {

// 1-based page number of a destination array's page; 0 when it names no page of the file.
inline int pageOf(QPDF& pdf, QPDFObjectHandle destination) {
    const auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].getObjectHandle().getObjGen() == destination.getArrayItem(0).getObjGen())
            return static_cast<int>(i + 1);
    return 0;
}

} // namespace testing_support
