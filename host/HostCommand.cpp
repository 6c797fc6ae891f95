/*
 * Turns the command line into one plug-in session and an exit status. Arguments are parsed into
 * options, the batch variable is set, and only then is the plug-in loaded, since it reads that
 * variable while loading. For info the declaration is printed and the work ends there. For check a
 * function is chosen, all files are read into one segment list, the plug-in runs over it, and the
 * report is written from findings and read errors together. Diagnostics and progress go to Err, so
 * Out carries nothing but the requested output.
 */
#include "host/HostCommand.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "host/HostInput.h"
#include "host/HostReport.h"
#include "host/PluginHost.h"

namespace QAHost {

namespace {

constexpr char CProgram[] = "norvix-qa";
constexpr char CPluginFileName[] = "NorvixQASpellerH_tr_TR.so";
constexpr char CBatchVariable[] = "NORVIX_SPELLER_BATCH";
// Runs with fewer segments than this finish too fast to need progress.
constexpr std::size_t CProgressThreshold = 500;

// Goes to Out when help is asked for and to Err after a bad argument. The default plug-in path is
// spelled out here again, so it must change together with CPluginFileName and DefaultPluginPath.
constexpr char CUsage[] =
    "Usage: norvix-qa check [--plugin PATH] [--format text|json|tsv] [--batch]\n"
    "                       [--function NAME] [--target-lang LANG] FILE...\n"
    "       norvix-qa info [--plugin PATH]\n"
    "\n"
    "check   checks the target text of every segment of the files (XLIFF 1.2/2.0,\n"
    "        TMX, gettext PO, or TSV of id, source, target; - is standard input)\n"
    "        with the plug-in and prints each finding. Exit status: 0 nothing found,\n"
    "        1 findings, 2 error.\n"
    "info    shows what the plug-in declares.\n"
    "\n"
    "--plugin PATH       the plug-in file (default: ../plugin/" "NorvixQASpellerH_tr_TR.so\n"
    "                    beside this program)\n"
    "--format FORMAT     text (default), json or tsv. Text and tsv show each\n"
    "                    finding with a window of its target; tsv's columns:\n"
    "                    word, file, id, line, context (that window). json\n"
    "                    gives each target whole, once\n"
    "--batch             no windows: the plug-in reports every unknown word\n"
    "                    except the false alarms remembered from an earlier review\n"
    "--function NAME     the plug-in's check function (default: its first)\n"
    "--target-lang LANG  the target language of TMX files (default: tr)\n";

// An empty Plugin or Function means "not given": the first becomes the default path at the end of
// parsing, the second selects the first declared function.
struct TOptions {
  std::string Command;
  std::string Plugin;
  TOutputFormat Format = TOutputFormat::Text;
  bool Batch = false;
  std::string Function;
  TReadOptions Read;
  std::vector<std::string> Files;
};

// Parses aArgs; a message in aError on failure.
std::optional<TOptions> ParseArguments(const std::vector<std::string>& aArgs, std::string& aError) {
  TOptions options;
  if (aArgs.empty()) {
    aError = "no command given";
    return std::nullopt;
  }
  options.Command = aArgs[0];
  if (options.Command != "check" && options.Command != "info") {
    aError = "unknown command \"" + options.Command + "\"";
    return std::nullopt;
  }
  // The command must come first, so "--batch check" fails as an unknown command. After it, options
  // and files may be mixed, and a repeated option keeps its last value.
  bool onlyFiles = false;
  for (std::size_t i = 1; i < aArgs.size(); ++i) {
    const std::string& arg = aArgs[i];
    // A lone "-" is a file name (standard input), not an option. After "--" everything is a file,
    // which lets names that begin with a dash through.
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      options.Files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    std::string name = arg, value;
    bool hasValue = false;
    // Splits at the first equals sign only, so "--plugin=/a=b.so" yields the value "/a=b.so".
    if (const std::size_t equals = arg.find('='); equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      hasValue = true;
    }
    // Serves both spellings: "--format=json" already has its value, while "--format json" takes
    // the next argument and advances i so that the loop does not see it again. That next argument
    // is taken even when it starts with a dash.
    const auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= aArgs.size()) {
        aError = "option " + name + " needs a value";
        return false;
      }
      value = aArgs[++i];
      return true;
    };
    // Takes no value, so "--batch=1" falls through to the unknown option error.
    if (name == "--batch" && !hasValue) {
      options.Batch = true;
    } else if (name == "--plugin") {
      if (!takeValue()) return std::nullopt;
      options.Plugin = value;
    } else if (name == "--format") {
      if (!takeValue()) return std::nullopt;
      if (value == "text") options.Format = TOutputFormat::Text;
      else if (value == "json") options.Format = TOutputFormat::Json;
      else if (value == "tsv") options.Format = TOutputFormat::Tsv;
      else {
        aError = "unknown format \"" + value + "\" (text, json or tsv)";
        return std::nullopt;
      }
    } else if (name == "--function") {
      if (!takeValue()) return std::nullopt;
      options.Function = value;
    } else if (name == "--target-lang") {
      if (!takeValue()) return std::nullopt;
      options.Read.TargetLanguage = value;
    } else {
      aError = "unknown option " + arg;
      return std::nullopt;
    }
  }
  if (options.Command == "check" && options.Files.empty()) {
    aError = "no file to check";
    return std::nullopt;
  }
  if (options.Command == "info" && !options.Files.empty()) {
    aError = "info takes no files";
    return std::nullopt;
  }
  // Also reached by an explicit "--plugin=", whose empty value counts as not given.
  if (options.Plugin.empty()) options.Plugin = DefaultPluginPath();
  return options;
}

int ShowInfo(const TPluginHost& aPlugin, const std::string& aPath, std::ostream& aOut) {
  const TPluginDeclaration& d = aPlugin.Declaration();
  aOut << "Plug-in:         " << aPath << "\n"
       << "Name:            " << d.Name << "\n"
       << "Description:     " << d.Description << "\n"
       << "Keywords:        " << d.Keywords << "\n"
       << "Version:         " << d.Version << "\n"
       << "Languages:       source " << d.SourceLang << ", target " << d.TargetLang << "\n"
       << "Reads text as:   " << (d.AllowsAnsi ? "ANSI" : "") << (d.AllowsAnsi && d.AllowsUnicode ? ", " : "")
       << (d.AllowsUnicode ? "UTF-16" : "") << (!d.AllowsAnsi && !d.AllowsUnicode ? "(nothing declared)" : "")
       << "\n"
       << "Functions:";
  if (d.Functions.empty()) aOut << "       none";
  for (const TPluginFunction& function : d.Functions) aOut << "\n  " << function.Number << "  " << function.Name;
  aOut << "\n";
  return CExitClean;
}

}  // namespace

std::string DefaultPluginPath() {
  // The link names the running executable itself, so the result does not depend on the working
  // directory: /opt/qa/bin/norvix-qa gives /opt/qa/plugin/ plus the file name. If the link cannot
  // be read, the path becomes relative to the working directory.
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::path(".") : self.parent_path();
  return (folder / ".." / "plugin" / CPluginFileName).lexically_normal().string();
}

int RunHostCommand(const std::vector<std::string>& aArgs, THostStreams aStreams) {
  std::ostream& err = aStreams.Err;
  // Help is recognised only as the sole argument; "check --help" reaches the parser and is refused
  // as an unknown option.
  if (aArgs.size() == 1 && (aArgs[0] == "--help" || aArgs[0] == "-h" || aArgs[0] == "help")) {
    aStreams.Out << CUsage;
    return CExitClean;
  }
  std::string argumentError;
  const std::optional<TOptions> parsed = ParseArguments(aArgs, argumentError);
  if (!parsed) {
    err << CProgram << ": " << argumentError << "\n\n" << CUsage;
    return CExitError;
  }
  const TOptions& options = *parsed;

  // Read by the plug-in when it loads and when a run starts.
  if (options.Batch) setenv(CBatchVariable, "1", 1);

  TPluginHost plugin;
  std::string loadError;
  if (!plugin.Load(options.Plugin, loadError)) {
    err << CProgram << ": " << loadError << "\n";
    return CExitError;
  }
  if (options.Command == "info") return ShowInfo(plugin, options.Plugin, aStreams.Out);

  const TPluginFunction* function = nullptr;
  // Names must match exactly, and the first match wins. The pointer refers to the declared
  // function itself, whose number and name are still needed for the run and the report.
  for (const TPluginFunction& candidate : plugin.Declaration().Functions)
    if (options.Function.empty() || candidate.Name == options.Function) {
      function = &candidate;
      break;
    }
  if (!function) {
    err << CProgram << ": " << options.Plugin
        << (options.Function.empty() ? " offers no check function" : " has no function \"" + options.Function + "\"")
        << "\n";
    return CExitError;
  }

  std::vector<TFileInput> inputs;
  std::vector<TInputError> errors;
  // A file that fails adds its errors and the loop goes on, so the remaining files are still
  // checked.
  for (const std::string& file : options.Files) {
    inputs.push_back(ReadInputFile(file, options.Read));
    for (const TInputError& error : inputs.back().Errors) {
      // File names and messages (which may quote the file) cannot drive the terminal.
      err << CProgram << ": " << OneLine(ErrorText(error)) << "\n";
      errors.push_back(error);
    }
  }
  // Built only after the last file is read, because the constructor fixes the running segment
  // totals: files of 3 and 2 segments give ends 3 and 5, so index 3 is the second file's first
  // segment.
  TSegmentList segments(inputs);

  TFindings findings;
  if (segments.Count() > 0) {
    const bool showProgress = aStreams.Progress && segments.Count() >= CProgressThreshold;
    std::size_t lastShown = 0;
    const auto progress = [&](std::size_t aDone, std::size_t aTotal) {
      // Limits redrawing to steps of about one percent: with 1000 segments a line appears after at
      // least 11 more are done. The final call always passes, since it must erase the line.
      if (aDone != aTotal && aDone - lastShown < aTotal / 100 + 1) return;
      lastShown = aDone;
      err << "\r" << CProgram << ": passing segment " << aDone << " of " << aTotal << std::flush;
      if (aDone == aTotal) err << "\r\033[K" << std::flush;
    };
    std::vector<std::string> warnings;
    findings = plugin.Run(function->Number, segments, warnings,
                          showProgress ? TPluginHost::TProgress(progress) : TPluginHost::TProgress());
    for (const std::string& warning : warnings) err << CProgram << ": warning: " << warning << "\n";
  }

  WriteReport(aStreams.Out, options.Format,
              TReportData{segments, findings, errors, options.Files.size(), options.Plugin, function->Name});
  aStreams.Out.flush();
  // Read errors outrank findings: one unreadable file gives status 2 even if others had findings,
  // which the report has already shown.
  if (!errors.empty()) return CExitError;
  return findings.Empty() ? CExitClean : CExitFindings;
}

}  // namespace QAHost
