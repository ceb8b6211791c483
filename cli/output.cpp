/*
 * Sends bytes to standard output or to a file, chosen once in the constructor, which sets exactly
 * one of the two pointers; the other methods rely on that when they test just one.
 */
#include "cli/output.h"

#include <unistd.h>

namespace cli {

Output::Output(const std::string &name)
{
    if (isStandardOutput(name))
        m_standardOutput = std::make_unique<platform::FdWriter>(STDOUT_FILENO, "standard output");
    else
        m_file = std::make_unique<platform::AtomicFile>(name);
}

void Output::write(std::string_view bytes)
{
    if (m_file)
        m_file->write(bytes);
    else
        m_standardOutput->write(bytes);
}

void Output::flush()
{
    if (m_standardOutput)
        m_standardOutput->flush();
}

void Output::finish()
{
    if (m_file)
        m_file->commit();
    else
        m_standardOutput->flush();
}

} // namespace cli
