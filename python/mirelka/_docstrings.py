"""Parameter descriptions written once and placed in several functions' docstrings."""


def shared(**blocks):
    """A decorator that replaces each line '{NAME}' of the function's docstring by blocks[NAME],
    a text of whole lines indented as the docstring's sections are."""

    def attach(function):
        doc = function.__doc__
        for name, text in blocks.items():
            doc = doc.replace('    {' + name + '}\n', text)
        function.__doc__ = doc
        return function

    return attach
