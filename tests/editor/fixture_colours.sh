# The quartets of the fixture spreadsheet (tests/editor/fixture) are its six
# colours: a big picture and its partner share one, the wrong candidates have
# three others. Sourced by the end-to-end tests that play a deck made of it.
# shellcheck disable=SC2034 # read by is_quartet_colour in tests/e2e/lib.sh
QUARTET_COLOUR_0='220 50 50'
QUARTET_COLOUR_1='40 160 60'
QUARTET_COLOUR_2='50 80 220'
QUARTET_COLOUR_3='230 200 40'
QUARTET_COLOUR_4='150 60 180'
QUARTET_COLOUR_5='40 190 200'
QUARTET_COLOURS=6
