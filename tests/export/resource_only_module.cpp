// A module that holds nothing but resources.
