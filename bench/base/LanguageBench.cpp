// The language lookup runs for every caption of every page the editor builds.

#include "base/IniFile.h"
#include "base/Language.h"
#include "base/ProgramDirectory.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qel;

namespace {

// Builds one [Labels_PTB] section with `keys` CRLF-terminated entries; for keys=2 it holds
// LTexto0=Texto 0 and LTexto1=Texto 1.
QByteArray bigLanguageFile(int keys)
{
    QByteArray bytes = "[Labels_PTB]\r\n";
    for (int i = 0; i < keys; ++i)
        bytes += "LTexto" + QByteArray::number(i) + "=Texto " + QByteArray::number(i) + "\r\n";
    return bytes;
}

void BM_TranslateKnownText(benchmark::State &state)
{
    QTemporaryDir dir;
    // A fresh program directory and a language reset come before the file is written, and the
    // language code is set only once Qeltrix.LNG exists.
    setProgramDirectory(dir.path());
    resetLanguage();
    (void)IniFile::fromBytes(bigLanguageFile(static_cast<int>(state.range(0)))).saveAs(dir.path() + "/Qeltrix.LNG");
    setLanguageCode("PTB");
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Translate(QStringLiteral("Texto %1").arg(i++ % state.range(0))));
    // Resets again so later benchmarks do not keep this temporary language.
    resetLanguage();
}
BENCHMARK(BM_TranslateKnownText)->Arg(500)->Arg(5000);

void BM_ParseSettingsFile(benchmark::State &state)
{
    // The value read is the last of the 60 keys written.
    const QByteArray bytes = bigLanguageFile(60);
    for (auto _ : state)
        benchmark::DoNotOptimize(IniFile::fromBytes(bytes).readInteger("Labels_PTB", "LTexto59", 0));
}
BENCHMARK(BM_ParseSettingsFile);

} // namespace
