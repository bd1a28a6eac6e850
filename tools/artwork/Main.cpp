// Draws the editor's artwork and writes it into the art folder, and optionally a picture of the
// whole window composed from it the way the editor places each image.
//
//   doza_artwork <art folder> [<mock-up folder>]

#include "ArtFonts.h"
#include "ArtworkCatalogue.h"
#include "WindowMockup.h"

#include <iostream>
#include <stdexcept>

int main (int argc, char* argv[])
{
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: doza_artwork <art folder> [<mock-up folder>]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    try
    {
        const ArtFonts fonts;
        const ArtworkCatalogue catalogue (fonts);
        catalogue.writeTo (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

        if (argc == 3)
            WindowMockup (catalogue, fonts).writeTo (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    }
    catch (const std::exception& failure)
    {
        std::cerr << "doza_artwork: " << failure.what() << '\n';
        return 1;
    }

    return 0;
}
