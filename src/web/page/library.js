// JavaScript helpers that SDL's own code calls in the browser (Emscripten's SDL port would
// bring them along): the program calls cave_link_sdl_helpers once, which pulls them in.
mergeInto(LibraryManager.library, {
  cave_link_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  cave_link_sdl_helpers: function () {},
});
