#include "savetarget.h"

#include "inputfile.h"
#include "modelfiles.h"
#include "pie/piemodel.h"

bool isWrittenAsRead(const QString& fileName)
{
    if (modelFileType(fileName) != ModelFileType::Pie)
        return true;
    // Opened as a model file is, so that a FIFO or device put in its place cannot block.
    InputFile file;
    std::string problem;
    return file.open(fileName.toLocal8Bit().toStdString(), problem) && pieVersion(file.stream()) == 3;
}
