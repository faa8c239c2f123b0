#pragma once

#include <QString>

namespace zeq {

class ReportWorkbook;

// Reads a report template, our own XML file, into a workbook: one sheet per <Sheet> element,
// each built by its child elements in document order (a later element overrides an earlier one).
//
//   <ReportTemplate version='1'>
//     <Sheet name='Profile Report'>
//       <PageSetup orientation='portrait|landscape' margins='left top right bottom'
//                  fitToWidth='1|0'/>                    margins in points
//       <Standard font='Arial' size='8' width='54' height='12'/>
//                                                          default font, column width, row height
//       <Column columns='A' width='16'/>                 columns='A' or 'A:C', width in points
//       <Row rows='50:57' height='4'/>                   rows='50' or '50:57', height in points
//       <Style range='A1:C3' font='Arial' size='8' bold='1' italic='0'
//              align='general|left|center|right' valign='top|center|bottom' wrap='1'
//              shrink='1' format='General|0|0.00|0.00E+00' fill='15'/>
//                                                          only the attributes given change
//       <Border range='A7:G34' edges='all|outline|inside|top|bottom|left|right'
//               weight='none|thin|medium|thick'/>
//       <Merge range='A7:G7'/>                          shown as one cell, the top-left one
//       <Text cell='A7'>PCB Temperature</Text>          a text value
//       <Number cell='O9' value='0'/>                   a double value
//       <Series range='A9:A33' start='1'/>              numbers start, start + 1, ... row by row
//       <PageBreak before='A58'/>                       horizontal page break before that row
//       <PrintRange range='A1:O337'/>
//     </Sheet>
//   </ReportTemplate>
//
// Addresses are in A1 notation. Ranges and counts are checked before anything is allocated (at
// most 20000 cells per element, 400000 in all).
class ReportTemplate {
public:
    // Adds the template's sheets to `book`. A missing, unreadable or malformed template is
    // refused (1004) with a description that names the file and the fault.
    static void load(const QString& path, ReportWorkbook& book);
};

}  // namespace zeq
