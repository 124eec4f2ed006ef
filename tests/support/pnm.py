"""The screenshots' pixels, as pngtopnm writes them: binary PPM with one header line each."""


def read(path):
    """Width, height and the rows of RGB bytes, top to bottom, of the PPM file at path."""
    data = open(path, "rb").read()
    magic, size, depth, pixels = data.split(b"\n", 3)
    width, height = map(int, size.split())
    return width, height, pixels
