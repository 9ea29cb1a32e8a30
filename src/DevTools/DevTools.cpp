// Developer-only tools live in this library; it is linked into the tests always and into the
// executable only in developer builds.
namespace DevTools {
void Anchor() {}
} // namespace DevTools
