#pragma once
// Twips, the unit of the windows' design positions (1/1440 inch), as pixels at the primary screen's
// logical dpi (15 twips a pixel at 96 dpi), rounded to the nearest pixel.
int TwipsToPixels(double twips);
int PixelsToTwips(int pixels);
// Unrounded, for sizes that are summed before they are rounded.
double PixelsToTwipsExact(int pixels);
