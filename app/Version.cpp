// The program's version text, shared by --version and the desktop window title.
namespace siren {
const char* programVersion() { return SIREN_VERSION; }
} // namespace siren
